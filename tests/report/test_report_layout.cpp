// SPDX-License-Identifier: GPL-3.0-or-later
// Page composition, read back from the page image files the engine writes.
#include "report/report.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace panelry;

namespace {

// A one-line list: body (1000, 2000, 6000 x 8000), detail band 302 high.
ReportDef titleList()
{
    // The body is not set here, so the positions the tests expect from y 2000 on rest on the
    // defaults of ReportDef.
    ReportDef def;
    def.hasHeader = def.hasFooter = true;
    def.header = { 1000, 600, 6000, 833,
        { reportText({ 677, 125, 3604, 323 }, "Panelry sorted by -", arial(16, true, true)) } };
    // The footer starts at 10005, just past the body's end at 10000, which is what lets
    // bodyTexts() tell its texts from the list's by their top alone.
    def.footer = { 1000, 10005, 6000, 167,
        { reportText({ 5177, 21 }, "Page #", arial(8)),
            reportPageNumber({ 5552, 10, 375, 208 }, "s5", arial(9), ReportAlign::Right) } };
    // A width of 0 gives one band per row, stacked downwards. The order of the controls matters: a
    // later test narrows the title through controls[1], the line being controls[0].
    def.details.push_back({ 0, 0, 0, 302,
        { reportLine(10, 10, 5979), reportField({ 52, 63, 5865, 208 }, "Title", "s100", arial(10, true, true)) } });
    return def;
}

std::vector<PageImage> loadPages(const Report& report)
{
    // A file that fails to load is reported but still adds an entry, so the page counts the tests
    // compare remain counts of files.
    std::vector<PageImage> pages;
    for (const QString& file : report.pageFiles()) {
        PageImage page;
        EXPECT_TRUE(PageImage::load(file, page).ok()) << file.toStdString();
        pages.push_back(std::move(page));
    }
    return pages;
}

// Texts of a page that are not the header's or footer's, in drawing order.
QStringList bodyTexts(const PageImage& page, const ReportDef& def)
{
    // Just the top edge decides, with the lower limit exclusive: in the default body a text at
    // 2000 counts and one at 10000 does not.
    QStringList texts;
    for (const DrawOp* op : page.texts())
        if (op->rect.top() >= def.body.y && op->rect.top() < def.body.y + def.body.height)
            texts << op->text;
    return texts;
}

// Where a text's letters stand: its box, no taller than one line of its font
// (declared boxes of neighbouring lines may overlap by a few mils).
QRect inkOf(const DrawOp& op)
{
    // Rounded up so that a fractional font height never makes the tested area smaller than the
    // line.
    const int lineHeight = int(std::ceil(QFontMetricsF(reportQFont(op.font)).height()));
    return QRect(op.rect.x(), op.rect.y(), op.rect.width(), std::min(op.rect.height(), lineHeight));
}

// Nothing printed over anything else: no two texts on a page share any area.
void expectNoOverlappingText(const PageImage& page)
{
    // Starting j after i compares each pair once and no text with itself. Rectangles that merely
    // touch do not intersect in QRect, so texts set edge to edge pass.
    const auto texts = page.texts();
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(inkOf(*texts[i]).intersects(inkOf(*texts[j])))
                << "page " << page.number << ": \"" << texts[i]->text.toStdString() << "\" overlaps \""
                << texts[j]->text.toStdString() << "\"";
}

QString numbered(const QString& stem, int n)
{
    // Padding to four digits, as in "Title 0007", keeps one number from being the beginning of
    // another, which "Title 1" and "Title 10" would be.
    return QStringLiteral("%1 %2").arg(stem).arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST(ReportLayout, BandsFillTheBodyAndOverflowStartsAPageWithHeaderAndFooter)
{
    const ReportDef def = titleList();
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText(numbered("Title", i)) } }).ok());
    // The last page holds 8 of the 60 bands and is not full, so no overflow finishes it; this call
    // does.
    ASSERT_TRUE(report.endPage().ok());

    // 26 bands of 302 fit in 8000 (7852); the 27th would end at 8154.
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 3u);
    const int perPage[] = { 26, 26, 8 };
    // Runs on across the pages while k restarts on each, so a title lost or repeated at a page
    // break shows up. It ends one past the last title, at 61.
    int next = 1;
    for (const PageImage& page : pages) {
        SCOPED_TRACE(page.number);
        EXPECT_EQ(page.width, 8500);
        EXPECT_EQ(page.height, 11000);
        const QStringList texts = bodyTexts(page, def);
        // Page numbers start at 1 and the array at 0, hence the subtraction.
        ASSERT_EQ(texts.size(), perPage[page.number - 1]);
        for (int k = 0; k < texts.size(); ++k, ++next) {
            const DrawOp* op = page.findText(numbered("Title", next));
            ASSERT_NE(op, nullptr);
            // Body origin, plus the bands above, plus the field's place in its band. The 26th band
            // on a page has k = 25, so its title stands at y 2000 + 7550 + 63 = 9613.
            EXPECT_EQ(op->rect.topLeft(), QPoint(1000 + 52, 2000 + k * 302 + 63));
            EXPECT_TRUE(op->font.bold && op->font.italic);
        }
        const DrawOp* title = page.findText("Panelry sorted by -");
        ASSERT_NE(title, nullptr);
        // Control positions are relative to their band: the header at (1000, 600) plus the text at
        // (677, 125) gives (1677, 725), and the size is unchanged.
        EXPECT_EQ(title->rect, QRect(1677, 725, 3604, 323));
        const DrawOp* number = page.findText(QString::number(page.number));
        ASSERT_NE(number, nullptr);
        // The footer at (1000, 10005) plus the control at (5552, 10) gives (6552, 10015).
        EXPECT_EQ(number->rect, QRect(6552, 10015, 375, 208));
        EXPECT_EQ(number->align, ReportAlign::Right);
        EXPECT_NE(page.findText("Page #"), nullptr);
        expectNoOverlappingText(page);
    }
    EXPECT_EQ(next, 61);
}

// Ending a page succeeds even with nothing printed on it, and then adds no page. A caller can
// therefore finish with endPage() without knowing whether the last page was already ended.
TEST(ReportLayout, NoBandsNoPagesAndEndPageTwiceAddsNothing)
{
    Report report(titleList());
    ASSERT_TRUE(report.open().ok());
    ASSERT_TRUE(report.endPage().ok());
    EXPECT_EQ(report.pageCount(), 0);
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("Only") } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    ASSERT_TRUE(report.endPage().ok());
    EXPECT_EQ(report.pageCount(), 1);
}

TEST(ReportLayout, RefusesUnknownBandAndUnopenedReport)
{
    // Index 0 is valid for this definition, so the refusal here can come from nothing but the
    // report not being open.
    Report closed(titleList());
    EXPECT_FALSE(closed.printBand(0, ReportValues {}).ok());
    Report report(titleList());
    ASSERT_TRUE(report.open().ok());
    // The definition has a single detail band, which makes 1 the first index past the end; -1
    // tries the other side of the range.
    EXPECT_FALSE(report.printBand(1, ReportValues {}).ok());
    EXPECT_FALSE(report.printBand(-1, ReportValues {}).ok());
}

TEST(ReportLayout, FieldTextIsCutByPictureAndAtTheEdgeOfItsBox)
{
    ReportDef def = titleList();
    // controls[1] is the title field. Narrowed to 3146 it ends at 52 + 3146 = 3198, clear of the
    // artist column added at 3344.
    def.details[0].controls[1].rect.width = 3146;
    def.details[0].controls.push_back(reportField({ 3344, 52, 600, 208 }, "Artist", "s80", arial(9)));
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    // Twenty characters more than the picture "s100" lets through, so the picture has something to
    // cut before the width is considered.
    const QString title = QString(120, QLatin1Char('T'));
    const QString artist = QStringLiteral("A publisher whose name is far wider than its column");
    ASSERT_TRUE(
        report
            .printBand(
                0, ReportValues { { "Title", ReportValue::ofText(title) }, { "Artist", ReportValue::ofText(artist) } })
            .ok());
    ASSERT_TRUE(report.endPage().ok());
    const PageImage page = loadPages(report).at(0);
    const QStringList texts = bodyTexts(page, def);
    ASSERT_EQ(texts.size(), 2);
    // The two texts are told apart by their content, so the check does not depend on drawing
    // order. value(0) yields an empty string when nothing matches, where at(0) would fail an
    // assertion.
    const QString shownTitle = texts.filter(QRegularExpression("^T+$")).value(0);
    const QString shownArtist = texts.filter(QRegularExpression("^A ")).value(0);
    // "s100" keeps 100 characters, and then the box keeps what fits in 3146.
    EXPECT_FALSE(shownTitle.isEmpty());
    EXPECT_LE(shownTitle.size(), 100);
    EXPECT_LE(QFontMetricsF(reportQFont(arial(10, true, true))).horizontalAdvance(shownTitle), 3146);
    EXPECT_TRUE(artist.startsWith(shownArtist));
    EXPECT_LT(shownArtist.size(), artist.size());
    // The expected width is measured with the same font the field was declared with; another size
    // or weight would give a different cutting point.
    const QFontMetricsF fm(reportQFont(arial(9)));
    EXPECT_LE(fm.horizontalAdvance(shownArtist), 600);
    expectNoOverlappingText(page);
}

namespace {

// A label stock: body origin (150, 500), 8500 x 11000; cells 2802 x 1000.
ReportDef addressLabels()
{
    ReportDef def;
    // Three cells need 3 x 2802 = 8406 of the 8500 width. The third ends at 8556, inside the
    // body's right edge of 8650, and a fourth would pass it.
    def.body = { 150, 500, 8500, 11000 };
    def.details.push_back({ 0, 0, 2802, 1000,
        { reportField({ 73, 135, 2458, 198 }, "Title", "s45", arial(9, true, true)),
            reportField({ 73, 698, 2490, 198 }, "Location", "s80", arial(9)) } });
    return def;
}

} // namespace

TEST(ReportLayout, NarrowBandsTileLeftToRightThenDown)
{
    Report report(addressLabels());
    ASSERT_TRUE(report.open().ok());
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(report
                        .printBand(0,
                            ReportValues { { "Title", ReportValue::ofText(numbered("Label", i)) },
                                { "Location", ReportValue::ofText(QString()) } })
                        .ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 1u);
    // Columns step by the cell width: 150, 2952, 5754. The fourth label would start at 8556 and
    // end at 11358, so it wraps to the left edge, one cell height further down.
    const QPoint cells[] = { { 150, 500 }, { 2952, 500 }, { 5754, 500 }, { 150, 1500 } };
    for (int i = 0; i < 4; ++i) {
        const DrawOp* op = pages[0].findText(numbered("Label", i + 1));
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->rect.topLeft(), cells[i] + QPoint(73, 135)) << i;
    }
    // A blank location prints nothing, and the label is there all the same.
    EXPECT_EQ(pages[0].texts().size(), 4u);
}

TEST(ReportLayout, RowsBelowTheSheetGoToTheNextSheet)
{
    // The body declares 11 rows, but row 11 would end at 11500, below the
    // 11000 sheet: ten rows of three per page.
    Report report(addressLabels());
    ASSERT_TRUE(report.open().ok());
    // Ten rows of three take 30 labels, so the 31st is the smallest count that proves the break to
    // a second sheet.
    for (int i = 1; i <= 31; ++i)
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText(numbered("Label", i)) } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].texts().size(), 30u);
    const DrawOp* last = pages[0].findText(numbered("Label", 30));
    ASSERT_NE(last, nullptr);
    // Label 30 is the third cell of the tenth row, so nine full rows lie above it and its title
    // stands at y 9635. That row ends at 10500, still on the sheet.
    EXPECT_EQ(last->rect.topLeft(), QPoint(5754 + 73, 500 + 9 * 1000 + 135));
    const DrawOp* first = pages[1].findText(numbered("Label", 31));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->rect.topLeft(), QPoint(150 + 73, 500 + 135));
}

TEST(ReportLayout, CellsThatFillThePagesWidthExactlyShareOneRow)
{
    // Four cells of 2125 across a body as wide as the page, 8500: the fourth
    // ends exactly at the page's right edge and still belongs to the row.
    ReportDef def;
    def.body = { 0, 500, 8500, 10500 };
    def.details.push_back({ 0, 0, 2125, 1000, { reportField({ 100, 100, 1925, 198 }, "Title", "s45", arial(9)) } });
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    // Nine cells make two full rows and start a third, so the wrap after the fourth cell is seen
    // twice.
    for (int i = 1; i <= 9; ++i)
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText(numbered("Cell", i)) } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 1u);
    for (int i = 0; i < 9; ++i) {
        const DrawOp* op = pages[0].findText(numbered("Cell", i + 1));
        ASSERT_NE(op, nullptr) << i;
        // The remainder gives the column and the whole quotient the row, both from 0. Cell 9 has i
        // = 8, so column 0 and row 2, at (100, 500 + 2000 + 100).
        EXPECT_EQ(op->rect.topLeft(), QPoint(i % 4 * 2125 + 100, 500 + i / 4 * 1000 + 100)) << i;
        EXPECT_LE(op->rect.right(), 8500) << i;
    }
}

TEST(ReportLayout, ABandThatEndsExactlyAtThePagesFootStaysOnItsPage)
{
    // The body runs from 1000 to the sheet's foot at 11000: ten bands of 1000
    // fill it exactly, the tenth ending at the foot.
    ReportDef def;
    def.body = { 500, 1000, 7500, 10000 };
    def.details.push_back({ 0, 0, 0, 1000, { reportField({ 50, 700, 5000, 250 }, "Title", "s45", arial(10)) } });
    // The case is at the boundary only while body and sheet end at the same height. If the default
    // page size changed, this stops the test instead of letting it check something else.
    ASSERT_EQ(def.body.y + def.body.height, def.pageHeight());
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    // Two pages of ten and one band over, so the exact fit is tried on a page that follows an
    // overflow as well as on the first.
    for (int i = 1; i <= 21; ++i)
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText(numbered("Band", i)) } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(bodyTexts(pages[0], def).size(), 10);
    EXPECT_EQ(bodyTexts(pages[1], def).size(), 10);
    EXPECT_EQ(bodyTexts(pages[2], def), QStringList { numbered("Band", 21) });
    const DrawOp* tenth = pages[0].findText(numbered("Band", 10));
    ASSERT_NE(tenth, nullptr);
    // The field sits low in its band: the tenth starts at 10000 and its text at 10700, and with a
    // height of 250 it ends at 10950, just above the sheet's foot.
    EXPECT_EQ(tenth->rect.topLeft(), QPoint(550, 1000 + 9 * 1000 + 700));
    EXPECT_LE(tenth->rect.bottom(), def.pageHeight());
    EXPECT_NE(pages[1].findText(numbered("Band", 11)), nullptr);
}

TEST(ReportLayout, LandscapeTurnsThePage)
{
    ReportDef def;
    def.orientation = PageOrientation::Landscape;
    // The body keeps the measures given here when the page turns. Two cards would need 11000
    // across its 8500, hence one column, and its foot at 11250 lies below the turned sheet, so the
    // sheet's height ends the page.
    def.body = { 250, 250, 8500, 11000 };
    def.details.push_back(
        { 21, 0, 5500, 4250, { reportField({ 302, 302, 3708, 177 }, "Title", "s45", arial(10, true, true)) } });
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("Card") } }).ok());
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("Card 2") } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    // One card across; the second row would end at 8750, below the 8500 sheet.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 11000);
    EXPECT_EQ(pages[0].height, 8500);
    // The band's own offset moves its controls inside the cell.
    EXPECT_EQ(pages[0].findText("Card")->rect.topLeft(), QPoint(250 + 21 + 302, 250 + 302));
    EXPECT_EQ(pages[1].findText("Card 2")->rect.topLeft(), QPoint(250 + 21 + 302, 250 + 302));
}

namespace {

// Title, a "Story:" caption, a growing block and a text declared below it.
ReportDef storyReport()
{
    ReportDef def = titleList();
    // The title band has to go first, so that the story band takes index 0, the one the test
    // prints.
    def.details.clear();
    // The block is declared 52 high and ends at 442, just above the closing text at 450. Text
    // longer than that has to push the closing text down or it would be printed over.
    def.details.push_back({ 0, 0, 0, 600,
        { reportLine(10, 10, 5979), reportField({ 52, 52, 3271, 208 }, "Title", "s45", arial(9, true)),
            reportText({ 219, 250 }, "Story:", arial(8, true, true)),
            reportTextBlock({ 208, 390, 5646, 52 }, "Songs", arial(8, false, true)),
            reportText({ 219, 450 }, "End of story", arial(8, true)) } });
    return def;
}

QString storyOfLines(int lines)
{
    // Joining puts no line break after the last line, so n lines of text print as n lines. For 0
    // the list is empty and the result is an empty string, which leaves a block nothing to print.
    QStringList paragraphs;
    for (int i = 1; i <= lines; ++i)
        paragraphs << numbered("Line", i);
    return paragraphs.join('\n');
}

} // namespace

TEST(ReportLayout, GrowingBlockLongerThanAPageContinuesWithoutLosingALine)
{
    const ReportDef def = storyReport();
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    // A short story goes first so that the long one begins partway down a page, and an empty one
    // follows so that there is something to print after the long block ends.
    ASSERT_TRUE(report
                    .printBand(0,
                        ReportValues { { "Title", ReportValue::ofText("First") },
                            { "Songs", ReportValue::ofText("Short story.") } })
                    .ok());
    ASSERT_TRUE(report
                    .printBand(0,
                        ReportValues { { "Title", ReportValue::ofText("Long") },
                            { "Songs", ReportValue::ofText(storyOfLines(150)) } })
                    .ok());
    ASSERT_TRUE(
        report
            .printBand(0,
                ReportValues { { "Title", ReportValue::ofText("After") }, { "Songs", ReportValue::ofText(QString()) } })
            .ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    // A lower limit and not an exact count, because how many lines fit on a page depends on the
    // metrics of the font in use.
    ASSERT_GE(pages.size(), 3u);

    // Read every line back in page order: each exactly once, in order.
    int expected = 1;
    int linesOnFirstPage = 0;
    for (const PageImage& page : pages) {
        SCOPED_TRACE(page.number);
        expectNoOverlappingText(page);
        for (const DrawOp* op : page.texts()) {
            // Skips titles, captions and "Short story.", none of which begins this way, so the
            // count covers the long story's lines alone.
            if (!op->text.startsWith("Line "))
                continue;
            EXPECT_EQ(op->text, numbered("Line", expected));
            ++expected;
            // The comparison adds 1 on the first page and 0 on later ones.
            linesOnFirstPage += page.number == 1;
            // Inside the body, above the footer.
            EXPECT_GE(op->rect.top(), def.body.y);
            EXPECT_LE(op->rect.bottom(), def.body.y + def.body.height);
        }
    }
    EXPECT_EQ(expected, 151);
    // The long band starts right below the first one, on the first page.
    EXPECT_GT(linesOnFirstPage, 0);
    const DrawOp* first = pages[0].findText("First");
    const DrawOp* longTitle = pages[0].findText("Long");
    ASSERT_TRUE(first && longTitle);
    // 600 is the declared height of the story band, the least distance between the tops of two
    // bands that follow each other.
    EXPECT_GE(longTitle->rect.top(), first->rect.top() + 600);
    // The text declared below the block follows the block's last line.
    const PageImage* endPage = nullptr;
    for (const PageImage& page : pages)
        if (page.findText(numbered("Line", 150)))
            endPage = &page;
    ASSERT_NE(endPage, nullptr);
    // The caption is printed by each of the three bands, so one page can hold it more than once.
    // The texts come in drawing order, which puts the long band's caption before that of the band
    // after it.
    const std::vector<const DrawOp*> ends = [&] {
        std::vector<const DrawOp*> found;
        for (const DrawOp* op : endPage->texts())
            if (op->text == "End of story")
                found.push_back(op);
        return found;
    }();
    ASSERT_FALSE(ends.empty());
    EXPECT_GE(ends.front()->rect.top(), endPage->findText(numbered("Line", 150))->rect.bottom());
}

TEST(ReportLayout, ControlsBelowAGrowingBlockMoveDownByItsGrowth)
{
    ReportDef def = titleList();
    def.details.clear();
    def.details.push_back({ 0, 0, 0, 1583,
        { reportText({ 219, 969 }, "Story and Characters:", arial(8, true, true)),
            reportTextBlock({ 208, 1135, 5615, 52 }, "Songs", arial(8, false, true)),
            reportText({ 208, 1250 }, "History:", arial(8, true, true)),
            reportTextBlock({ 219, 1479, 5615, 52 }, "Contents", arial(8, false, true)) } });
    // Taking off a tiny amount before rounding up keeps a whole line spacing whole: 130.0000001
    // from floating-point arithmetic becomes 130, not 131.
    const int lineHeight = int(std::ceil(QFontMetricsF(reportQFont(arial(8, false, true))).lineSpacing() - 1e-6));

    struct Case {
        int storyLines, historyLines;
    };
    // The cases run from empty blocks, which must not grow or shrink the band, to both blocks
    // growing by different amounts, so that a growth credited to the wrong block shows.
    for (const Case c : { Case { 0, 0 }, Case { 1, 1 }, Case { 6, 3 }, Case { 12, 8 } }) {
        SCOPED_TRACE(testing::Message() << c.storyLines << " story lines, " << c.historyLines << " history lines");
        Report report(def);
        ASSERT_TRUE(report.open().ok());
        ASSERT_TRUE(report
                        .printBand(0,
                            ReportValues { { "Songs", ReportValue::ofText(storyOfLines(c.storyLines)) },
                                { "Contents", ReportValue::ofText(storyOfLines(c.historyLines)) } })
                        .ok());
        // The second band has no values and serves as a marker: the position of its caption shows
        // where the first band ended.
        ASSERT_TRUE(report.printBand(0, ReportValues {}).ok());
        ASSERT_TRUE(report.endPage().ok());
        const PageImage page = loadPages(report).at(0);
        expectNoOverlappingText(page);
        // The declared 52 takes up the first part of the text, and just the excess moves what is
        // below. If a line were 130 high, six lines would need 780 and the growth would be 728.
        const int growth = std::max(0, c.storyLines * lineHeight - 52);
        // Depends on the story's growth alone, since the history block lies below this caption.
        EXPECT_EQ(page.findText("History:")->rect.top(), 2000 + 1250 + growth);
        // The band grows by both blocks, so the second band starts below all of it.
        const int bandHeight = 1583 + growth + std::max(0, c.historyLines * lineHeight - 52);
        const auto captions = [&] {
            std::vector<int> tops;
            for (const DrawOp* op : page.texts())
                if (op->text == "Story and Characters:")
                    tops.push_back(op->rect.top());
            return tops;
        }();
        ASSERT_EQ(captions.size(), 2u);
        // Both captions stand at 969 within their bands, so that offset cancels out and the
        // difference is the full height of the first band.
        EXPECT_EQ(captions[1] - captions[0], bandHeight);
    }
}

TEST(ReportLayout, TotalsSumTheBandsPrintedBeforeThem)
{
    ReportDef def = titleList();
    def.details.clear();
    def.details.push_back({ 0, 0, 0, 469,
        { reportField({ 63, 52, 2719, 198 }, "Value", "N$9.2B", arial(9, true)),
            reportField({ 3344, 52, 2333, 198 }, "BuyPrice", "N$9.2B", arial(9)) } });
    // The totals form a second detail band, index 1, which is printed once after the amounts and
    // names the same fields as the band before it.
    def.details.push_back({ 0, 0, 0, 510,
        { reportText({ 3521, 94, 1469, 208 }, "Total Value of Collection:", arial(9, true)),
            reportTotal({ 5021, 94, 615, 167 }, "Value", "N$9.2B", arial(9, true), ReportAlign::Right),
            reportTotal({ 5000, 271 }, "BuyPrice", "N$9.2B", arial(9, true), ReportAlign::Right) } });
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    // Amounts are in hundredths: 1250 + 725 + 100000 = 101975 prints as $1,019.75, and 1000 + 0 +
    // 99 = 1099 as $10.99. The zero is there for the blank-amount check below.
    const qint64 values[][2] = { { 1250, 1000 }, { 725, 0 }, { 100000, 99 } };
    for (const auto& v : values)
        ASSERT_TRUE(report
                        .printBand(0,
                            ReportValues {
                                { "Value", ReportValue::ofNumber(v[0]) }, { "BuyPrice", ReportValue::ofNumber(v[1]) } })
                        .ok());
    // No values are passed, so what the totals show must come from sums the report kept while
    // printing band 0.
    ASSERT_TRUE(report.printBand(1, ReportValues {}).ok());
    ASSERT_TRUE(report.endPage().ok());
    // The sums can still be read after the total band is printed and the page ended.
    EXPECT_EQ(report.total("Value"), 101975);
    EXPECT_EQ(report.total("BuyPrice"), 1099);
    const PageImage page = loadPages(report).at(0);
    ASSERT_NE(page.findText("$1,019.75"), nullptr);
    ASSERT_NE(page.findText("$10.99"), nullptr);
    EXPECT_NE(page.findText("$7.25"), nullptr);
    // A zero amount with a "B" picture stays blank.
    EXPECT_EQ(page.findText("$0.00"), nullptr);
}

TEST(ReportLayout, HeaderFieldsShowPageValues)
{
    ReportDef def = titleList();
    def.header.controls.push_back(reportField({ 4344, 125, 1188, 323 }, "SortCaption", "s15", arial(16, true, true)));
    def.body.height = 302; // one band a page
    Report report(def);
    // Values given before open() count, and a change shows from the next page on.
    report.setPageValues({ { "SortCaption", ReportValue::ofText("Comic book title list") } });
    ASSERT_TRUE(report.open().ok());
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("X") } }).ok());
    // Page 1 is still open at this point but must keep the old caption. With room for one band per
    // page, printing "Y" starts page 2, which takes the new one.
    report.setPageValues({ { "SortCaption", ReportValue::ofText("Series") } });
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("Y") } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    const std::vector<PageImage> pages = loadPages(report);
    ASSERT_EQ(pages.size(), 2u);
    // Two cuts apply: "s15" leaves "Comic book titl", and the 1188 wide box may shorten it further
    // depending on the font. The loop therefore accepts a beginning of that text, but not an empty
    // one, which would match anything.
    const QFontMetricsF fm(reportQFont(arial(16, true, true)));
    bool found = false;
    for (const DrawOp* op : pages[0].texts())
        if (QStringLiteral("Comic book titl").startsWith(op->text) && !op->text.isEmpty()) {
            found = true;
            EXPECT_LE(fm.horizontalAdvance(op->text), 1188);
        }
    EXPECT_TRUE(found);
    EXPECT_NE(pages[1].findText("Series"), nullptr);
}

TEST(ReportLayout, CloseRemovesItsOwnFolderButNotAGivenOne)
{
    QTemporaryDir given;
    ReportOptions options;
    // The path is only named here, not created; the report has to be able to write into a folder
    // that does not exist beforehand.
    options.folder = given.filePath("pages");
    // Declared outside the block so that the paths outlive the report and can be checked once it
    // is gone.
    QStringList kept;
    {
        Report report(titleList(), options);
        ASSERT_TRUE(report.open().ok());
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("X") } }).ok());
        ASSERT_TRUE(report.endPage().ok());
        kept = report.pageFiles();
        test::ScriptedDesktop desktop;
        // Printing was not asked for in the options, so closing must succeed without showing the
        // print dialog.
        const PrintOutcome outcome = report.close(desktop);
        EXPECT_TRUE(outcome.status.ok());
        EXPECT_EQ(desktop.printDialogs, 0); // not asked to print
    }
    ASSERT_EQ(kept.size(), 1);
    // Has to be checked while the temporary directory object is alive, because its destructor
    // deletes the folder and what is in it.
    EXPECT_TRUE(QFile::exists(kept[0]));

    QStringList removed;
    {
        // No folder is given and close() is not called, so leaving the block has to be enough to
        // remove the pages.
        Report report(titleList());
        ASSERT_TRUE(report.open().ok());
        ASSERT_TRUE(report.printBand(0, ReportValues { { "Title", ReportValue::ofText("X") } }).ok());
        ASSERT_TRUE(report.endPage().ok());
        removed = report.pageFiles();
        // Checked while the report still exists; without this, files that were never written would
        // pass as removed.
        ASSERT_TRUE(QFile::exists(removed[0]));
    }
    EXPECT_FALSE(QFile::exists(removed[0]));
}

TEST(PageImage, SavesAndLoadsEveryOperation)
{
    PageImage page;
    page.number = 7;
    page.width = 11000;
    page.height = 8500;
    DrawOp text;
    // The accented letter lies outside ASCII, and the last character takes two UTF-16 units in a
    // QString, so a format that drops or splits such characters fails the comparison.
    text.text = QStringLiteral("Caf\u00e9 \U0001F600");
    text.rect = QRect(10, 20, 300, 40);
    text.font = arial(16, true, true);
    text.font.color = QColor(128, 0, 0);
    text.align = ReportAlign::Right;
    DrawOp line;
    line.kind = DrawOpKind::Line;
    // A horizontal line has height 0, which QRect regards as an empty rectangle; it must come back
    // unchanged all the same.
    line.rect = QRect(10, 10, 5979, 0);
    DrawOp box;
    box.kind = DrawOpKind::Box;
    box.rect = QRect(21, 813, 5979, 521);
    box.fill = QColor(255, 255, 128);
    page.ops = { text, line, box };

    QTemporaryDir dir;
    const QString path = dir.filePath("p.pnlpage");
    ASSERT_TRUE(page.save(path).ok());
    PageImage back;
    ASSERT_TRUE(PageImage::load(path, back).ok());
    EXPECT_EQ(back.number, 7);
    EXPECT_EQ(back.width, 11000);
    EXPECT_EQ(back.height, 8500);
    ASSERT_EQ(back.ops.size(), 3u);
    EXPECT_EQ(back.ops[0].text, text.text);
    EXPECT_EQ(back.ops[0].font, text.font);
    EXPECT_EQ(back.ops[0].align, ReportAlign::Right);
    EXPECT_EQ(back.ops[1].kind, DrawOpKind::Line);
    EXPECT_EQ(back.ops[1].rect, line.rect);
    EXPECT_EQ(back.ops[2].fill, box.fill);
    // The line was given no fill, and an invalid colour has to stay invalid through the file
    // instead of turning into a real one such as black.
    EXPECT_FALSE(back.ops[1].fill.isValid());
}

TEST(PageImage, LoadRefusesMissingAndForeignFiles)
{
    QTemporaryDir dir;
    PageImage page;
    // The two refusals carry different codes, so a caller can tell a file that is not there from
    // one that exists but cannot be read as a page.
    EXPECT_EQ(PageImage::load(dir.filePath("none"), page).code, err::FileNotFound);
    QFile foreign(dir.filePath("foreign"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("%PDF-1.4 not a page image at all");
    // Closing writes out the buffered bytes, so that load() meets the foreign content and not an
    // empty file.
    foreign.close();
    EXPECT_EQ(PageImage::load(foreign.fileName(), page).code, err::FileSystemError);
}
