// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/sortedreports.h"

#include "store/sqlitedb.h"
#include "store/sqliteschema.h"
#include "test_reportrun_support.h"

#include <QFile>
#include <sqlite3.h>

#include <set>

namespace panelry::test {
namespace {

using Id = SortedReportId;

// Each test fills a fresh catalogue, runs reports by id and checks what was drawn, by text or by
// place on the page. Places are written as sums: the x sums start from 1000, the header's y sums
// from 600 and the body's from 2000. A change of layout therefore shows up here as a failed
// position, or as a column that comes back empty.
class SortedReportsTest : public ReportTest {
protected:
    // The report's procedure name goes along as the label, so a script left with unanswered
    // windows says which report it was.
    std::vector<PageImage> run(Id id)
    {
        return printedPages([id](App& a) { runSortedReport(a, id); }, sortedReport(id).procedure);
    }

    // An entry with every printed field filled in.
    Entry full(const QString& title)
    {
        // The field constants do not say what a value is used for. LendDate holds the purchase
        // date as a day number in text, LentTo the storage place, and the third positional member
        // the publisher. Amounts are in hundredths, so 1250 prints as $12.50.
        return { title, QStringLiteral("Horror"), QStringLiteral("Acme"),
            { { cf::Rating, QStringLiteral("First") }, { cf::CopyDate, QStringLiteral("May 1975") },
                { cf::Media, QStringLiteral("Team") }, { cf::Label, QStringLiteral("Kirby") },
                { cf::Location, QStringLiteral("Tales") }, { cf::LendDate, QStringLiteral("63000") },
                { cf::LentTo, QStringLiteral("Shelf 2") }, { cf::Custom1, QStringLiteral("one") },
                { cf::Custom2, QStringLiteral("two") }, { cf::Value, 1250 }, { cf::BuyPrice, 300 } } };
    }
};

// Every report on one catalogue: a full entry, an entry with only a title, and a
// deleted one. The title-ordered reports print the bare entry; the others need
// their sort field, and none prints the deleted entry.
TEST_F(SortedReportsTest, EachReportPrintsTheEntriesItsFilterAdmits)
{
    add(full(QStringLiteral("Alpha")));
    add({ QStringLiteral("Bare") });
    Entry ghost = full(QStringLiteral("Ghost"));
    ghost.deleted = 1;
    add(ghost);
    // These reports admit an entry whose sort fields are blank. A new report that does the same
    // has to be added here, or the check for "Bare" fails for it.
    const std::set<Id> titleOrdered { Id::TitleList, Id::JustTitle, Id::Title, Id::TitleReview };

    // The loop takes its reports from the table itself, so a new one is tested without a change
    // here. The catalogue is filled once and shared by all the runs.
    for (const SortedReportInfo& info : sortedReports()) {
        SCOPED_TRACE(info.procedure.toStdString());
        const std::vector<PageImage> pages = run(info.id);
        // pages[0] is read below, so a wrong count must stop the test here, which also ends the
        // loop for the reports still to come.
        ASSERT_EQ(pages.size(), 1u);
        const QStringList texts = allTexts(pages);
        EXPECT_TRUE(texts.contains(QStringLiteral("Alpha")));
        // Checks both ways at once: count() is 1 for the title-ordered reports, where "Bare" must
        // appear, and 0 for the others, where it must not.
        EXPECT_EQ(texts.contains(QStringLiteral("Bare")), titleOrdered.count(info.id) == 1);
        EXPECT_FALSE(texts.contains(QStringLiteral("Ghost")));
        EXPECT_NE(pages[0].findText(QStringLiteral("Panelry sorted by -")), nullptr);
        EXPECT_NE(pages[0].findText(rtrimmed(app.captions.field[size_t(info.sortSlot)])), nullptr);
        EXPECT_NE(pages[0].findText(QStringLiteral("1")), nullptr) << "the page number";
        // Every fixed text and heading stands whole: none is cut at its box's edge.
        const ReportDef def = sortedReportLayout(info.id, app.captions);
        // The bands are held as pointers into def, which lives as long as this turn of the loop.
        // The layout is built from the same captions as the run, so its heading texts are the ones
        // to look for.
        std::vector<const ReportBand*> bands { &def.header, &def.footer };
        for (const ReportBand& band : def.details)
            bands.push_back(&band);
        for (const ReportBand* band : bands) {
            for (const ReportControl& c : band->controls) {
                if (c.kind == ReportControlKind::Text) {
                    EXPECT_NE(pages[0].findText(c.text), nullptr) << c.text.toStdString();
                }
            }
        }
    }
}

// The second run, by title, proves that the entry is in the catalogue, so its absence from the
// first is the work of the category filter. The category is three blanks, not an empty string.
TEST_F(SortedReportsTest, ABlankCategoryIsLeftOutOfTheCategoryReportOnly)
{
    add({ QStringLiteral("With Category"), QStringLiteral("Horror") });
    add({ QStringLiteral("No Category"), QStringLiteral("   ") });

    const QStringList byCategory = allTexts(run(Id::JustCategory));
    EXPECT_TRUE(byCategory.contains(QStringLiteral("With Category")));
    EXPECT_FALSE(byCategory.contains(QStringLiteral("No Category")));
    EXPECT_TRUE(allTexts(run(Id::JustTitle)).contains(QStringLiteral("No Category")));
}

// The lines that count give 1000 + 2550 = 3550, printed as $35.50, and a purchase total of 400,
// printed as $4.00. If the zero-value entry were let in, its 9999 would raise the purchase total
// to $103.99.
TEST_F(SortedReportsTest, ValueReportLeavesZeroValuesOutOfItsLinesAndTotals)
{
    add({ QStringLiteral("Cheap"), {}, {}, { { cf::Value, 1000 }, { cf::BuyPrice, 400 } } });
    add({ QStringLiteral("Dear"), {}, {}, { { cf::Value, 2550 } } });
    add({ QStringLiteral("Worthless"), {}, {}, { { cf::Value, 0 }, { cf::BuyPrice, 9999 } } });

    const std::vector<PageImage> pages = run(Id::JustValue);
    ASSERT_EQ(pages.size(), 1u);
    const PageImage& page = pages[0];
    EXPECT_EQ(page.findText(QStringLiteral("Worthless")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("$10.00")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("$25.50")), nullptr);

    const DrawOp* valueLabel = page.findText(QStringLiteral("Total Value of Collection:"));
    ASSERT_TRUE(valueLabel) << page.plainText().toStdString();
    const DrawOp* buyLabel = page.findText(QStringLiteral("Total Purchase Price of Collection:"));
    ASSERT_TRUE(valueLabel && buyLabel);
    // The amount is found through its label: texts with the same y come left to right, so index 0
    // is the label and index 1 the amount. The size checks below guard that index.
    const auto valueRow = textsAtY(page, valueLabel->rect.y());
    const auto buyRow = textsAtY(page, buyLabel->rect.y());
    ASSERT_EQ(valueRow.size(), 2u);
    ASSERT_EQ(buyRow.size(), 2u);
    EXPECT_EQ(valueRow[1]->text, QStringLiteral("$35.50"));
    EXPECT_EQ(buyRow[1]->text, QStringLiteral("$4.00")) << "the worthless entry's price is not counted";
}

TEST_F(SortedReportsTest, ALargeCollectionTotalIsPrintedWhole)
{
    // One transaction for all the inserts; without it SQLite would commit each one separately,
    // which is much slower.
    ASSERT_TRUE(app.catalog.begin().ok());
    for (int i = 0; i < 200; ++i)
        add({ QStringLiteral("Gem %1").arg(i), {}, {}, { { cf::Value, 9999999 } } });
    ASSERT_TRUE(app.catalog.commit().ok());

    const std::vector<PageImage> pages = run(Id::JustValue);
    ASSERT_FALSE(pages.empty());
    // 200 times $99,999.99 is $19,999,998.00. The total follows the last entry, so it is looked
    // for on the last page.
    EXPECT_NE(pages.back().findText(QStringLiteral("$19,999,998.00")), nullptr);
}

TEST_F(SortedReportsTest, HeadingsFollowACaptionChange)
{
    add({ QStringLiteral("Alpha"), QStringLiteral("Horror"), QStringLiteral("Acme") });
    // Slot 2 is the category caption. It is changed after the entry is added and before the run,
    // so the report has to read the captions when it prints.
    app.captions.field[2] = QStringLiteral("Genre");

    const std::vector<PageImage> pages = run(Id::JustCategory);
    ASSERT_EQ(pages.size(), 1u);
    const PageImage& page = pages[0];
    const DrawOp* title = page.findText(QStringLiteral("Panelry sorted by -"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect, QRect(1000 + 531, 600 + 323, 3542, 406));
    // textsAtY needs the exact y. The caption stands at 954 and the title at 923, so the title is
    // not in this row and the caption is its one text.
    const auto row = textsAtY(page, 600 + 354);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]->text, QStringLiteral("Genre")) << "the sort caption stands right of the title";
    const auto heading = textsAtY(page, 600 + 875);
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0]->text, QStringLiteral("Genre"));
    EXPECT_EQ(heading[0]->rect.x(), 1000 + 52);
    // The old caption must be gone from the sort line and the heading alike.
    EXPECT_EQ(page.findText(QStringLiteral("Category")), nullptr);
}

TEST_F(SortedReportsTest, IssueDateCaptionKeepsFifteenCharacters)
{
    add(full(QStringLiteral("Alpha")));
    app.captions.field[10] = QStringLiteral("Cover Date Used"); // the full fifteen

    // Two layouts are tried, as each has its own box for this caption and either could cut it.
    for (Id id : { Id::JustDate, Id::Title }) {
        const std::vector<PageImage> pages = run(id);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].findText(QStringLiteral("Cover Date Used")), nullptr) << int(id);
    }
}

TEST_F(SortedReportsTest, EqualTitlesSortByCategoryThenPublisher)
{
    // The entries go in with the expected last one first, so printing in order of entry would give
    // Zeta at the top and fail.
    add({ QStringLiteral("Same"), QStringLiteral("Western"), QStringLiteral("Zeta") });
    add({ QStringLiteral("Same"), QStringLiteral("Horror"), QStringLiteral("Omega") });
    add({ QStringLiteral("Same"), QStringLiteral("Horror"), QStringLiteral("Alpha Press") });

    const std::vector<PageImage> pages = run(Id::JustTitle);
    ASSERT_EQ(pages.size(), 1u);
    QStringList publishers;
    for (const DrawOp* op : pages[0].texts()) {
        // Picks the publisher column by its left edge; the y test leaves out the headings, which
        // stand above the body.
        if (op->rect.x() == 1000 + 3354 && op->rect.y() > 2000)
            publishers << op->text;
    }
    EXPECT_EQ(publishers, (QStringList { "Alpha Press", "Omega", "Zeta" }));
}

// The title key folds the case of every letter, accented ones too: the report
// prints in the order the list shows.
TEST_F(SortedReportsTest, AccentedAndLowerCaseTitlesPrintAmongTheirLetters)
{
    // With case and accents set aside the titles differ at their second letter: a, c, d, z. A sort
    // by character code would put "Edge" first, as plain E comes before É.
    const QStringList titles { QStringLiteral("Edge"), QStringLiteral("Éclair"), QStringLiteral("Ézra"),
        QStringLiteral("éa") };
    for (const QString& title : titles)
        add({ title, QStringLiteral("Horror"), QStringLiteral("Pub") });

    const std::vector<PageImage> pages = run(Id::JustTitle);
    ASSERT_EQ(pages.size(), 1u);
    QStringList printed;
    for (const DrawOp* op : pages[0].texts()) {
        if (titles.contains(op->text))
            printed << op->text;
    }
    EXPECT_EQ(printed, (QStringList { "éa", "Éclair", "Edge", "Ézra" }));
}

// Sets a title as another program does, with SQL of its own.
static void writeTitle(const QString& path, qint64 position, const QString& title)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // SQLite keeps collations per connection, not in the file, so this connection needs its own
    // before it can run a statement that depends on one.
    ASSERT_EQ(sqlite::addNoCaseCollation(db), SQLITE_OK);
    const Schema& schema = catalogSchema();
    // Table and column names cannot be bound as parameters, so they are quoted and placed through
    // %1 and %2; ?1 and ?2 are left for SQLite to bind.
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE position = ?2")
                               .arg(recordsql::quoted(schema.table), recordsql::quoted(schema.fields[cf::Title].name))
                               .toUtf8();
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr), SQLITE_OK);
    const QByteArray bytes = title.toUtf8();
    // The length is passed in bytes, so blanks at the end of the title are stored as given.
    // SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_bind_text(q, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, position);
    // SQLITE_DONE also comes back when no row matches, so position must be one that add()
    // returned.
    EXPECT_EQ(sqlite3_step(q), SQLITE_DONE) << sqlite3_errmsg(db);
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one open.
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// A title another program left with blanks at its end is the same title as its
// trimmed twin: the two print as equal titles do, by publisher, not the shorter
// first. Titles that begin with "[" or "_" print before A, as the list has them.
TEST_F(SortedReportsTest, TrailingBlanksDoNotDecideAndPunctuationPrintsBeforeA)
{
    add({ QStringLiteral("delta"), QStringLiteral("Horror"), QStringLiteral("Zeta") });
    const qint64 other = add({ QStringLiteral("delta"), QStringLiteral("Horror"), QStringLiteral("Acme") });
    add({ QStringLiteral("Delta two"), QStringLiteral("Horror"), QStringLiteral("Beta") });
    add({ QStringLiteral("_Under"), QStringLiteral("Horror"), QStringLiteral("Gamma") });
    add({ QStringLiteral("Alpha"), QStringLiteral("Horror"), QStringLiteral("Kappa") });
    add({ QStringLiteral("[Bracket]"), QStringLiteral("Horror"), QStringLiteral("Iota") });
    // The application lets go of the file before a second connection writes to it.
    app.catalog.close();
    writeTitle(catalogPath, other, QStringLiteral("delta   "));

    const std::vector<PageImage> pages = run(Id::JustTitle);
    ASSERT_EQ(pages.size(), 1u);
    QStringList publishers;
    for (const DrawOp* op : pages[0].texts()) {
        if (op->rect.x() == 1000 + 3354 && op->rect.y() > 2000)
            publishers << op->text;
    }
    // In order: [Bracket], _Under, Alpha, the two deltas, Delta two. If trailing blanks counted,
    // Zeta's shorter "delta" would come before Acme's. "[" and "_" lie between the capitals and
    // the small letters in ASCII, so they come before A when letters are compared as small ones
    // and after Z when compared as capitals.
    EXPECT_EQ(publishers, (QStringList { "Iota", "Gamma", "Kappa", "Acme", "Zeta", "Beta" }));
}

// A story of several pages makes one band that runs on over the pages; every
// line of it is printed, and the next entry follows below its end.
TEST_F(SortedReportsTest, ALongStoryRunsOverSeveralPagesWithoutLosingALine)
{
    QStringList lines;
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral("Story line %1").arg(i);
    add({ QStringLiteral("Epic"), {}, QStringLiteral("Acme"), { { cf::Songs, lines.join('\n') } } });
    add({ QStringLiteral("Later"), {}, QStringLiteral("Acme"), { { cf::Songs, QStringLiteral("Short.") } } });

    const std::vector<PageImage> pages = run(Id::TitleReview);
    ASSERT_GE(pages.size(), 2u);
    const QStringList texts = allTexts(pages);
    for (const QString& line : lines)
        EXPECT_TRUE(texts.contains(line)) << line.toStdString();
    // allTexts goes page by page, so a lower index means printed earlier. A missing "Later" gives
    // -1 and fails as well.
    EXPECT_LT(texts.indexOf(QStringLiteral("Story line 149")), texts.indexOf(QStringLiteral("Later")));
    for (const PageImage& page : pages) {
        for (const DrawOp* op : page.texts()) {
            // The body ends at 10000. A text that starts above that must also end above it: one at
            // 9900 with a height of 200 would reach 10100 and fail.
            if (op->rect.y() < 2000 + 8000) { // not the footer
                EXPECT_LE(op->rect.y() + op->rect.height(), 2000 + 8000) << op->text.toStdString();
            }
        }
    }
}

// The history heading and text stand below however much story there is.
TEST_F(SortedReportsTest, AllFieldsReportKeepsTheHistoryBelowAGrownStory)
{
    QStringList story;
    for (int i = 0; i < 12; ++i)
        story << QStringLiteral("Chapter %1").arg(i);
    Entry entry = full(QStringLiteral("Alpha"));
    // cf::Songs is the story text and cf::Contents the history; full() sets neither.
    entry.more.push_back({ cf::Songs, story.join('\n') });
    entry.more.push_back({ cf::Contents, QStringLiteral("Bought at a fair.") });
    add(entry);

    const std::vector<PageImage> pages = run(Id::Title);
    ASSERT_EQ(pages.size(), 1u);
    const PageImage& page = pages[0];
    const DrawOp* lastChapter = page.findText(QStringLiteral("Chapter 11"));
    const DrawOp* history = page.findText(QStringLiteral("History:"));
    const DrawOp* notes = page.findText(QStringLiteral("Bought at a fair."));
    ASSERT_TRUE(lastChapter && history && notes);
    // y grows down the page, so the heading must start at or below the bottom edge of the last
    // story line. A heading left at its fixed place would be overrun by the twelve lines.
    EXPECT_GE(history->rect.y(), lastChapter->rect.y() + lastChapter->rect.height());
    EXPECT_GT(notes->rect.y(), history->rect.y());
    EXPECT_NE(page.findText(QStringLiteral("Story and Characters:")), nullptr);
    EXPECT_NE(page.findText(QStringLiteral("$12.50")), nullptr);
    EXPECT_EQ(page.findText(QStringLiteral("Shelf 2")), nullptr) << "the storage place is not in this report";
}

TEST_F(SortedReportsTest, PurchaseDatePrintsAsADate)
{
    add(full(QStringLiteral("Alpha"))); // day 63000
    const std::vector<PageImage> pages = run(Id::JustLendDate);
    ASSERT_EQ(pages.size(), 1u);
    // The stored day number must come out as month, day and year, not as the digits 63000.
    EXPECT_NE(pages[0].findText(QStringLiteral("06/24/1973")), nullptr) << pages[0].plainText().toStdString();
    EXPECT_NE(pages[0].findText(QStringLiteral("Shelf 2")), nullptr);
}

} // namespace
} // namespace panelry::test
