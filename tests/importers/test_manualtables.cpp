// SPDX-License-Identifier: GPL-3.0-or-later
// The manual's "Moving in" page shows the same mapping tables the importers
// use, row for row: a user reading it learns where each field really goes.
#include "importers/entrywriter.h"
#include "importers/fieldmaps.h"
#include "importfixture.h"
#include "desktop/helpfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace panelry::test {
namespace {

// Turns the manual's HTML tables and the importers' mapping tables into the same "name | title |
// where" rows and compares the two lists. manualRows cuts a table out of the page by its id and
// strips each cell with plain, while codeRows words each mapping's landing as the manual does. The
// lists are compared in order, so a row added, moved or reworded on one side alone fails the test.
QString plain(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]+>")));
    return html.trimmed();
}

// name | title | where, for each row of the table with `id`.
QStringList manualRows(const QString& id)
{
    const QString folder = findManualFolder(manualFolderCandidates({}));
    QFile page(QDir(folder).filePath(QStringLiteral("moving-in.html")));
    // No rows come back from a page that cannot be read, and those cannot equal a filled mapping
    // table.
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("<table id=\"%1\">").arg(id));
    const QString table = text.mid(start, text.indexOf(QStringLiteral("</table>"), start) - start);
    QStringList rows;
    // A row counts only when its three cells stand on one line without attributes or gaps between
    // them. The lazy groups let a cell hold inline tags, which plain then removes.
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td></tr>"));
    for (const auto& m : row.globalMatch(table))
        rows << plain(m.captured(1)) + QStringLiteral(" | ") + plain(m.captured(2)) + QStringLiteral(" | ")
                + plain(m.captured(3));
    return rows;
}

QStringList codeRows(const std::vector<FieldMapping>& table)
{
    const Captions captions = defaultCaptions();
    QStringList rows;
    for (const FieldMapping& m : table) {
        QString where;
        switch (m.landing) {
        // The two long text fields get " text" after their caption, as the manual writes them.
        case Landing::Field:
            where = fieldLabel(captions, m.field)
                + (m.field == cf::Contents || m.field == cf::Songs ? QStringLiteral(" text") : QString());
            break;
        case Landing::History:
            where = QStringLiteral("History text, as %1: ...").arg(m.title);
            break;
        case Landing::Cover:
            where = QStringLiteral("Cover picture, copied");
            break;
        case Landing::Skipped:
            where = QStringLiteral("Not imported");
            break;
        // Loan mappings have two wordings: GivenTo is the borrower, and another field is read as
        // the start day.
        case Landing::Loan:
            where = m.field == cf::GivenTo ? QStringLiteral("The loan: who has it") : QStringLiteral("The loan: since when");
            break;
        }
        rows << m.name + QStringLiteral(" | ") + m.title + QStringLiteral(" | ") + where;
    }
    return rows;
}

TEST(ManualTables, TheMovingInPageShowsEachProgramsMappingRowForRow)
{
    EXPECT_EQ(manualRows(QStringLiteral("tellico-fields")), codeRows(tellicoComicFields()));
    EXPECT_EQ(manualRows(QStringLiteral("gcstar-fields")), codeRows(gcstarComicFields()));
}

} // namespace
} // namespace panelry::test
