// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/labels.h"

#include "test_reportrun_support.h"

namespace panelry::test {
namespace {

using Id = LabelStockId;

// Tests here add entries to the catalog, print them on one stock through run(), and check the page
// images. Positions are compared as label corners from cells(), so an expected grid can be written
// as plain cell origins whatever the inner layout of the stock.
class LabelsTest : public ReportTest {
protected:
    // The stock's own table entry supplies the procedure passed to printedPages(), so a test names
    // only the stock id.
    std::vector<PageImage> run(Id id)
    {
        return printedPages([id](App& a) { runLabels(a, id); }, labelStock(id).procedure);
    }

    // The top-left corner of every label, read back from where its title stands.
    static std::vector<QPoint> cells(const PageImage& page, const LabelStock& stock)
    {
        // The stock's first line is taken to be the title, so a stock needs at least one line.
        const LabelLine& title = stock.lines.front();
        std::vector<QPoint> corners;
        // Bold type is what marks a title, which gives one corner per label in drawing order. A
        // second bold line on a label would count as another label here.
        for (const DrawOp* op : page.texts()) {
            if (op->font.bold)
                corners.push_back(
                    op->rect.topLeft() - QPoint(title.rect.x + stock.offsetX, title.rect.y + stock.offsetY));
        }
        return corners;
    }
};

TEST_F(LabelsTest, FourAddressLabelsFillTheFirstRowThenStartTheSecond)
{
    // Added out of title order on purpose: Gamma goes in third but sorts fourth.
    for (const char* title : { "Alpha", "Beta", "Gamma", "Delta" })
        add({ QString::fromLatin1(title), {}, QStringLiteral("Acme"), { { cf::Location, QStringLiteral("Tales") } } });

    const std::vector<PageImage> pages = run(Id::Avery5160);
    ASSERT_EQ(pages.size(), 1u);
    // Columns are 2802 apart (150, 2952, 5754) and rows 1000 apart, so the fourth label wraps to x
    // 150, y 1500.
    EXPECT_EQ(cells(pages[0], labelStock(Id::Avery5160)),
        (std::vector<QPoint> { { 150, 500 }, { 2952, 500 }, { 5754, 500 }, { 150, 1500 } }));
    // In title order: Alpha, Beta, Delta, Gamma.
    const auto secondRow = textsAtY(pages[0], 1500 + 135);
    // Titles stand 135 below the top of their cell, so y 1635 finds the title of the second row
    // and nothing from the first.
    ASSERT_EQ(secondRow.size(), 1u);
    EXPECT_EQ(secondRow[0]->text, QStringLiteral("Gamma"));
}

TEST_F(LabelsTest, ATitleIsCutAtFortyFiveCharacters)
{
    // Three letters twenty times make 60 characters, 15 more than the label takes.
    const QString title = QStringLiteral("Ill").repeated(20); // narrow letters: only the picture cuts it
    add({ title, {}, QStringLiteral("Acme") });

    const std::vector<PageImage> pages = run(Id::Avery5160);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].findText(title.left(45)), nullptr) << pages[0].plainText().toStdString();
}

TEST_F(LabelsTest, ABlankSeriesLeavesTheThirdLineEmptyAndTheLabelInItsCell)
{
    // Alpha has no Location, the field that Beta's third line is printed from.
    add({ QStringLiteral("Alpha"), {}, QStringLiteral("Acme") });
    add({ QStringLiteral("Beta"), {}, QStringLiteral("Bolt"), { { cf::Location, QStringLiteral("Tales") } } });

    const std::vector<PageImage> pages = run(Id::Avery5160);
    ASSERT_EQ(pages.size(), 1u);
    // The third line stands 698 below the cell top. A count of one means that Alpha's blank adds
    // no text there, not even an empty one.
    EXPECT_TRUE(textsAtY(pages[0], 500 + 698).size() == 1) << "only Beta's series on the third line";
    EXPECT_NE(pages[0].findText(QStringLiteral("Acme")), nullptr);
    // Beta keeps the second column, so the blank line neither shifts nor drops a label.
    EXPECT_EQ(cells(pages[0], labelStock(Id::Avery5160)), (std::vector<QPoint> { { 150, 500 }, { 2952, 500 } }));
}

TEST_F(LabelsTest, EntriesOutsideTheTitleKeyGetNoLabel)
{
    // This entry goes in first, so if it were only left blank rather than skipped, Kept would not
    // stand in the first cell.
    add({ {}, {}, {}, { { cf::Location, QStringLiteral("Orphan Series") } } }); // no title, category or publisher
    add({ QStringLiteral("Kept"), {}, QStringLiteral("Acme") });
    add({ QStringLiteral("Gone"), {}, QStringLiteral("Acme"), {}, 1 });

    const std::vector<PageImage> pages = run(Id::Avery5160);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].findText(QStringLiteral("Orphan Series")), nullptr);
    EXPECT_EQ(pages[0].findText(QStringLiteral("Gone")), nullptr);
    // One corner at the first cell shows that skipped entries use up no cell.
    EXPECT_EQ(cells(pages[0], labelStock(Id::Avery5160)), (std::vector<QPoint> { { 150, 500 } }));
}

TEST_F(LabelsTest, NoteCardsPrintLandscapeOneCardPerRow)
{
    add({ QStringLiteral("Alpha"), {}, QStringLiteral("Acme") });
    add({ QStringLiteral("Beta"), {}, QStringLiteral("Acme") });

    const std::vector<PageImage> pages = run(Id::NoteCard5315);
    ASSERT_EQ(pages.size(), 2u) << "the second row would end below the 8.5-inch sheet";
    for (const PageImage& page : pages) {
        // Sizes are in thousandths of an inch: 11000 by 8500 is a letter sheet on its side.
        EXPECT_EQ(page.width, 11000);
        EXPECT_EQ(page.height, 8500);
        // Both pages give the same corner, so the second card starts again at the top of its own
        // sheet.
        EXPECT_EQ(cells(page, labelStock(Id::NoteCard5315)), (std::vector<QPoint> { { 250, 250 } }));
    }
}

// Labels per sheet with rows that end below the sheet's bottom edge moved to the
// next sheet: the label after a full sheet takes the first cell of the next.
TEST_F(LabelsTest, NoRowRunsOffTheBottomOfTheSheet)
{
    struct Case {
        Id id;
        // Written as columns times rows in the table below.
        int perSheet;
    };
    const Case cases[] = { { Id::Avery5160, 3 * 10 }, { Id::AudioCassette5198, 2 * 6 },
        { Id::BusinessCards5371, 2 * 5 }, { Id::Diskette5196, 3 * 3 }, { Id::NoteCard5315, 1 * 1 },
        { Id::ReturnAddress5167, 4 * 21 }, { Id::FileFolder5066, 2 * 15 } };
    // Entries pile up across the cases, and each case adds only what is still lacking. The first
    // brings the total to 31, the next four add none, and the 84-label sheet raises it to 85.
    int added = 0;
    for (const Case& c : cases) {
        const LabelStock& stock = labelStock(c.id);
        SCOPED_TRACE(stock.procedure.toStdString());
        // Adding needs an open catalog, so it is opened again if the previous run left it closed.
        ASSERT_TRUE(app.catalog.isOpen() || app.catalog.open().ok());
        // One entry more than a sheet holds forces a second page. The numbers are padded to three
        // digits so that title order follows the order of adding.
        for (; added < c.perSheet + 1; ++added)
            add({ QStringLiteral("Comic %1").arg(added, 3, 10, QLatin1Char('0')), {}, QStringLiteral("Acme") });

        const std::vector<PageImage> pages = run(c.id);
        // A minimum, not an exact count, because entries left from earlier cases can fill more
        // sheets: 85 entries at 30 a sheet take three.
        ASSERT_GE(pages.size(), 2u);
        const std::vector<QPoint> first = cells(pages[0], stock);
        EXPECT_EQ(int(first.size()), c.perSheet);
        for (const QPoint& corner : first)
            EXPECT_LE(corner.y() + stock.cellHeight, pages[0].height) << corner.x() << "," << corner.y();
        const std::vector<QPoint> second = cells(pages[1], stock);
        ASSERT_FALSE(second.empty());
        // A new sheet starts at the stock's origin, not at the row where the last sheet stopped.
        EXPECT_EQ(second.front(), QPoint(stock.originX, stock.originY));
    }
}

TEST_F(LabelsTest, FileFolderLabelsRightAlignTheIssueNumber)
{
    // The issue number on this label is read from the Length field.
    add({ QStringLiteral("Alpha"), {}, QStringLiteral("Acme"), { { cf::Length, QStringLiteral("42") } } });

    const std::vector<PageImage> pages = run(Id::FileFolder5066);
    ASSERT_EQ(pages.size(), 1u);
    const DrawOp* issue = pages[0].findText(QStringLiteral("42"));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->align, ReportAlign::Right);
    // The cell corner (750, 670) plus the line's place in it (781, 344) gives (1531, 1014). The
    // rectangle is the whole 2083-wide field and not the extent of the text, so the digits end at
    // its right edge.
    EXPECT_EQ(issue->rect, QRect(750 + 781, 670 + 344, 2083, 188));
}

} // namespace
} // namespace panelry::test
