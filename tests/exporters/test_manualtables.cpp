// SPDX-License-Identifier: GPL-3.0-or-later
// The manual's "Moving out" page shows the same field tables the writers use,
// row for row: a user reading it learns where each value really goes.
#include "exportfixture.h"
#include "importers/fieldmaps.h"
#include "importers/fieldnames.h"
#include "desktop/helpfiles.h"

#include <QFile>
#include <QRegularExpression>

namespace panelry::test {
namespace {

// Compares the field tables printed in the manual with those the two writers work from. manualRows
// cuts one table out of the page by its id and turns each row into a line of text, with plain()
// removing the markup inside the cells. The tests build the same lines from the writers' tables
// and the default captions, so a changed field, title or order on either side makes the lists
// differ.
QString plain(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]+>")));
    return html.trimmed();
}

// caption | element | title, for each row of the table with `id`.
QStringList manualRows(const QString& id)
{
    QFile page(QDir(findManualFolder(manualFolderCandidates({}))).filePath(QStringLiteral("moving-out.html")));
    // A page or table that is not found gives an empty list, which then fails the comparison with
    // the writer's rows.
    if (!page.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("<table id=\"%1\">").arg(id));
    if (start < 0)
        return {};
    const QString table = text.mid(start, text.indexOf(QStringLiteral("</table>"), start) - start);
    QStringList rows;
    // A row counts only if a fourth data cell opens after the first three, so a heading row made
    // of th cells is passed over. The dot does not match a line break, so those cells must stand
    // on one line of the page.
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td><td>(.*?)</td><td>"));
    for (const auto& m : row.globalMatch(table))
        rows << plain(m.captured(1)) + QStringLiteral(" | ") + plain(m.captured(2)) + QStringLiteral(" | ")
                + plain(m.captured(3));
    return rows;
}

TEST(MovingOutManual, TheTellicoTableIsTheWritersTable)
{
    const Captions captions = defaultCaptions();
    QStringList rows;
    // An element with cf::Count belongs to no single catalogue field and is left out of the
    // expected rows. For a user field the title is the caption itself; for the others it is
    // Tellico's title.
    for (const TellicoFieldOut& field : tellicoFieldsOut())
        if (field.field != cf::Count)
            rows << fieldLabel(captions, field.field) + QStringLiteral(" | ") + field.name + QStringLiteral(" | ")
                    + (field.user() ? fieldLabel(captions, field.field) : field.title);
    EXPECT_EQ(manualRows(QStringLiteral("tellico-out")), rows);
}

TEST(MovingOutManual, TheGcstarTableIsTheWritersTable)
{
    const Captions captions = defaultCaptions();
    QStringList rows;
    for (const GcstarFieldOut& field : gcstarFieldsOut()) {
        const FieldMapping* in = findMapping(gcstarComicFields(), field.name);
        // Must stop the test, since `in` is used just below.
        ASSERT_NE(in, nullptr) << field.name.toStdString() << " is read back too";
        EXPECT_EQ(in->field, field.field) << field.name.toStdString() << " comes back where it came from";
        // The title comes from the importer's table, so this comparison ties the manual to both
        // directions.
        rows << fieldLabel(captions, field.field) + QStringLiteral(" | ") + field.name + QStringLiteral(" | ") + in->title;
    }
    EXPECT_EQ(manualRows(QStringLiteral("gcstar-out")), rows);
}

} // namespace
} // namespace panelry::test
