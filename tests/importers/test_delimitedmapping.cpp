// SPDX-License-Identifier: GPL-3.0-or-later
// Where the columns of a delimited file go: the first guess from their headers,
// the entry a row becomes, and the preview of it as the catalogue will hold it.
#include "importers/amountreader.h"
#include "importers/columnmapping.h"
#include "importers/delimitedpreview.h"
#include "tests/importers/delimitedfixture.h"

#include "desktop/helpfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

using namespace panelry;
using namespace panelry::test;

namespace {

using T = ColumnTarget;

// Follows a delimited row from header to preview without a dialog: guessTarget picks a target for
// each header, fillEntry turns a row into an entry by the mapping, and DelimitedPreviewModel shows
// rows in stored form. The tests build the mappings by hand, with headers and targets as parallel
// lists indexed by column, and rowOf supplies the values. A value that finds no place in a field
// is kept under its header for the history text, unless it is blank or its column is left out.
DelimitedRow rowOf(const QStringList& values)
{
    DelimitedRow row;
    row.values = values;
    return row;
}

} // namespace

TEST(DelimitedGuessTest, CommonColumnNamesGoToTheFieldWhoseCaptionMeansThem)
{
    const Captions captions = defaultCaptions();
    // Field constants and captions do not match by name: the header "Series" goes to cf::Location,
    // while "Location" goes to cf::LentTo. The cases also cover capitals and punctuation, and near
    // names that must stay apart, such as "Price", which has a field, and "Cover Price", which
    // goes to the history text. Unknown and empty headers go there too; "Deleted", "TitleKey" and
    // "CreatedDate" are left out.
    const struct {
        const char* header;
        ColumnTarget target;
    } cases[] = {
        { "Title", T::toField(cf::Title) },
        { "Comic", T::toField(cf::Title) },
        { "Series", T::toField(cf::Location) },
        { "Series Title", T::toField(cf::Location) },
        { "Issue", T::toField(cf::Length) },
        { "Issue #", T::toField(cf::Length) },
        { "#", T::toField(cf::Length) },
        { "Number", T::toField(cf::Length) },
        { "Issue Date", T::toField(cf::CopyDate) },
        { "Cover Date", T::toField(cf::CopyDate) },
        { "Publisher", T::toField(cf::Artist) },
        { "PUBLISHER_NAME", T::toField(cf::Artist) },
        { "Writer", T::toField(cf::Engineer) },
        { "Artist", T::toField(cf::Label) },
        { "Penciller", T::toField(cf::Label) },
        { "Editor", T::toField(cf::Producer) },
        { "Value", T::toField(cf::Value) },
        { "Price", T::toField(cf::BuyPrice) },
        { "Buy Price", T::toField(cf::BuyPrice) },
        { "Cost", T::toField(cf::BuyPrice) },
        { "Price Paid", T::toField(cf::BuyPrice) },
        { "Cover Price", T::history() },
        { "Condition", T::toField(cf::Condition) },
        { "Grade", T::toField(cf::Condition) },
        { "Date", T::toField(cf::LendDate) },
        { "Date Purchased", T::toField(cf::LendDate) },
        { "Buy Date", T::toField(cf::LendDate) },
        { "Location", T::toField(cf::LentTo) },
        { "Storage Box", T::toField(cf::LentTo) },
        { "Category", T::toField(cf::Category) },
        { "Group", T::toField(cf::Media) },
        { "Edition", T::toField(cf::Rating) },
        { "Custom1", T::toField(cf::Custom1) },
        { "Notes", T::toField(cf::Contents) },
        { "Comments", T::toField(cf::Contents) },
        { "History", T::toField(cf::Contents) },
        { "Characters and Story", T::toField(cf::Songs) },
        { "Plot", T::toField(cf::Songs) },
        { "Cover Picture", T::toField(cf::GraphicFile) },
        { "Barcode", T::history() },
        { "", T::history() },
        { "Deleted", T::leftOut() },
        { "TitleKey", T::leftOut() },
        { "CreatedDate", T::leftOut() },
    };
    // EXPECT lets the loop run on, so one run names every header that is guessed wrongly.
    for (const auto& c : cases)
        EXPECT_EQ(guessTarget(QString::fromUtf8(c.header), captions), c.target) << c.header;
}

// Ties the help page to the code: each name in its table is guessed, and the result must read as
// the page says. Changing a guess that the page lists means changing the page as well. A name that
// only the code knows is not noticed here.
TEST(DelimitedGuessTest, TheManualsTableOfColumnNamesIsTheOneThatGuesses)
{
    QFile page(QDir(findManualFolder(manualFolderCandidates({}))).filePath(QStringLiteral("delimited-import.html")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("<table id=\"guesses\">"));
    ASSERT_GE(start, 0);
    // The closing tag is searched for from `start` on, so a table earlier in the page cannot end
    // this one, and later tables stay out.
    const QString table = text.mid(start, text.indexOf(QStringLiteral("</table>"), start) - start);
    const Captions captions = defaultCaptions();
    // Puts a target into the words used on the page, with the same constants and captions as the
    // dialog's choices, so rewording a choice shows up here too.
    const auto said = [&](ColumnTarget target) {
        switch (target.kind) {
        case ColumnTarget::Kind::History: return HistoryTextChoice;
        case ColumnTarget::Kind::LeftOut: return LeftOutChoice;
        default: return fieldLabel(captions, target.field);
        }
    };
    int names = 0;
    // A row matches only if it stands on one line with bare tags and nothing between its cells.
    // Rows written otherwise, such as a heading row of th cells, are passed over.
    const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td>(.*?)</td></tr>"));
    for (const auto& m : row.globalMatch(table)) {
        // Drops a remark in brackets after the field's name. "(left out)" stays whole, because no
        // space comes before its bracket.
        const QString where = m.captured(2).section(QStringLiteral(" ("), 0, 0);
        // One cell may list several names, and each is guessed on its own.
        for (const QString& name : m.captured(1).split(QStringLiteral(", "))) {
            EXPECT_EQ(said(guessTarget(name, captions)), where) << name.toStdString();
            ++names;
        }
    }
    // Without this, a page whose rows no longer match the pattern would pass with nothing
    // compared.
    EXPECT_GT(names, 0) << "the table was read";
}

TEST(DelimitedGuessTest, RenamedCaptionsNameTheirFieldsFirst)
{
    Captions captions = defaultCaptions();
    // The indexes are caption slots counted from 1. As the checks below show, slot 1 belongs to
    // Title, 4 to Location, 17 to Custom1 and 18 to Custom2.
    captions.field[1] = QStringLiteral("Book");
    captions.field[17] = QStringLiteral("Grade");
    captions.field[18] = QStringLiteral("Signed by");
    EXPECT_EQ(guessTarget("Book", captions), T::toField(cf::Title));
    EXPECT_EQ(guessTarget("Comic", captions), T::toField(cf::Title)) << "the default caption still names it";
    // With the default captions "Grade" means Condition, so this proves that the user's own
    // captions are tried before the common names.
    EXPECT_EQ(guessTarget("grade", captions), T::toField(cf::Custom1)) << "the user's caption over a common name";
    EXPECT_EQ(guessTarget("Signed By", captions), T::toField(cf::Custom2));
    EXPECT_EQ(fieldLabel(captions, cf::Title), "Book");
    captions.field[4].clear();
    EXPECT_EQ(fieldLabel(captions, cf::Location), "Series") << "a cleared caption shows its default";
}

TEST(DelimitedEntryTest, EachColumnGoesWhereItIsMappedAndNothingUnaskedIsDropped)
{
    ColumnMapping mapping;
    mapping.headers = QStringList { "Title", "Publisher", "Barcode", "Secret", "Cost", "Price", "Notes", "" };
    // One target per header, in the same order. Cost and Price share Buy Price on purpose, and the
    // last column has no header.
    mapping.targets = { T::toField(cf::Title), T::toField(cf::Artist), T::history(), T::leftOut(),
        T::toField(cf::BuyPrice), T::toField(cf::BuyPrice), T::toField(cf::Contents), T::history() };
    ForeignEntry entry;
    fillEntry(mapping, rowOf({ "Spider Tales", "Marvelous", "0123", "hidden", "$1,234.50", "3.00", "Signed", "loose" }),
        QString(), entry);
    // The whole map is compared, so an extra field would fail as well. The amount loses its sign
    // and grouping: $1,234.50 becomes 1234.50.
    EXPECT_EQ(entry.fields, (std::map<cf::Field, QString> { { cf::Title, "Spider Tales" }, { cf::Artist, "Marvelous" },
                                { cf::BuyPrice, "1234.50" }, { cf::Contents, "Signed" } }));
    // These stay in column order. The column without a header is named by its position counted
    // from 1, and "hidden" from the left-out column appears nowhere.
    EXPECT_EQ(entry.unplaced,
        (QList<QPair<QString, QString>> { { "Barcode", "0123" }, { "Price", "3.00" }, { "Column 8", "loose" } }))
        << "the later of two columns for one field is kept under its header";
    // Takes the column's index from 0: 5 is Price, which comes after Cost at 4 for the same field.
    EXPECT_TRUE(mapping.isSecondFor(5));
    EXPECT_FALSE(mapping.isSecondFor(4));

    // The same entry is used again, so fillEntry must clear what the row before left in it.
    // Otherwise the old publisher and barcode would still be there.
    fillEntry(mapping, rowOf({ "Blank values", "", "  ", "", "", "", "", "" }), QString(), entry);
    EXPECT_EQ(entry.fields.size(), 1u);
    EXPECT_TRUE(entry.unplaced.isEmpty()) << "a blank value is nothing to keep";
}

TEST(DelimitedEntryTest, ACoverPictureColumnNamesAFileBesideTheList)
{
    DelimitedFiles files;
    // The content is no picture: filling an entry only needs the file to exist.
    const QString picture = files.write(QStringLiteral("cover.png"), "not looked at here");
    ColumnMapping mapping;
    mapping.headers = QStringList { "Title", "Cover" };
    mapping.targets = { T::toField(cf::Title), T::toField(cf::GraphicFile) };
    ForeignEntry entry;
    // The third argument is the folder in which the name from the column is looked up.
    fillEntry(mapping, rowOf({ "A", "cover.png" }), QFileInfo(picture).absolutePath(), entry);
    EXPECT_EQ(entry.coverPath, picture);
    // The picture travels as a path in coverPath, so the file's name must not also appear as the
    // field's text.
    EXPECT_FALSE(entry.fields.count(cf::GraphicFile));
    fillEntry(mapping, rowOf({ "B", "missing.png" }), QFileInfo(picture).absolutePath(), entry);
    // The row before had set a path. It must be emptied, or this entry would take over the other
    // one's cover.
    EXPECT_EQ(entry.coverPath, QString());
    EXPECT_EQ(entry.unplaced, (QList<QPair<QString, QString>> { { "Cover", "missing.png" } }))
        << "a picture that is not there leaves its name in the history text";
}

TEST(DelimitedEntryTest, AmountsAndDatesOfOtherProgramsArriveInTheFormsTheFormReads)
{
    // Every text goes through both functions, and one that a function cannot read comes back
    // unchanged. For amounts, 12,5 gives 12.5, but 1,234 gives 1234, as three digits after a lone
    // comma make it a thousands mark. In the euro amount the point groups and the comma is the
    // decimal sign. Dates come out month first and lose their time. 2001-02-30 stays because there
    // is no such day, and 1999 is not taken for a day number as 73101 is.
    const struct {
        const char* given;
        const char* amount;
        const char* date;
    } cases[] = {
        { "12.50", "12.50", "12.50" },
        { "$ 12.50", "12.50", "$ 12.50" },
        { "\xE2\x82\xAC 1.234,50", "1234.50", "\xE2\x82\xAC 1.234,50" },
        { "12,5", "12.5", "12,5" },
        { "1,234", "1234", "1,234" },
        { "-3.00", "-3.00", "-3.00" },
        { "about ten", "about ten", "about ten" },
        { "2001-03-04", "2001-03-04", "03/04/2001" },
        { "2001-03-04T10:30:00", "2001-03-04T10:30:00", "03/04/2001" },
        { "2001/3/4", "2001/3/4", "03/04/2001" },
        { "20010304", "20010304", "03/04/2001" },
        { "73101", "73101", "02/18/2001" }, // a day number, as Panelry's own export writes it
        { "03/04/2001", "03/04/2001", "03/04/2001" },
        { "2001-02-30", "2001-02-30", "2001-02-30" },
        { "1999", "1999", "1999" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typedAmount(QString::fromUtf8(c.given)), QString::fromUtf8(c.amount)) << c.given;
        EXPECT_EQ(typedDate(QString::fromUtf8(c.given)), QString::fromUtf8(c.date)) << c.given;
    }
}

TEST(DelimitedPreviewTest, RowsShowAsStoredAndAValueThatWillNotParseIsMarked)
{
    const Captions captions = defaultCaptions();
    ColumnMapping mapping;
    mapping.headers = QStringList { "Title", "Value", "Bought", "Barcode" };
    mapping.targets = { T::toField(cf::Title), T::toField(cf::Value), T::toField(cf::LendDate), T::history() };
    // Longer than the 100 characters the title field holds, so that it has to be cut.
    const QString longTitle = QString(120, u'T');
    DelimitedPreviewModel model(captions);
    model.show(mapping,
        { rowOf({ longTitle, "1234.5", "2001-03-04", "0123" }), rowOf({ "Second", "about ten", "soon", "" }) },
        QString());

    ASSERT_EQ(model.columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList { "Comic", "Value", "Buy Date", "History" })) << "captions, in slot order";
    const auto cell = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    // The expected text is made with the model's own markCut, so the check does not depend on how
    // the mark looks.
    EXPECT_EQ(cell(0, 0), DelimitedPreviewModel::markCut(QString(100, u'T'))) << "cut to the field's width";
    EXPECT_EQ(cell(0, 1), "$1,234.50");
    EXPECT_EQ(cell(0, 2), "03/04/2001");
    // A value that its field could not hold whole comes before those that have no field, so the
    // title stands ahead of the barcode.
    EXPECT_EQ(cell(0, 3), "Title: " + longTitle + " | Barcode: 0123") << "the whole title kept, under its header";
    EXPECT_EQ(cell(1, 1), DelimitedPreviewModel::markUnread("about ten"));
    EXPECT_EQ(cell(1, 2), DelimitedPreviewModel::markUnread("soon"));
    // Bought comes before Value here, although both the file and the preview have Value first. The
    // blank barcode of this row leaves nothing behind.
    EXPECT_EQ(cell(1, 3), "Bought: soon | Value: about ten") << "values not read are kept under their headers";
    // The tooltip of a marked cell tells the user where the unread value is kept.
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::ToolTipRole).toString().contains("history text"));
}
