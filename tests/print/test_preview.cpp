// SPDX-License-Identifier: GPL-3.0-or-later
// The report preview: its arithmetic on its own, then the window driven as a
// user would, over page images made by the report engine.
#include "print/preview.h"
#include "report/report.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

using namespace panelry;

// Checks the report preview in two layers: plain calls to the layout, paging and zoom functions,
// then a real window driven by keys, clicks and actions. Window tests call open() first, which
// makes the page files with the report engine and shows the window; find() then reaches controls
// by object name, and results are read from the paging state, the thumbnails and the status
// labels. Modal dialogs and ReportPreview() block their caller, so the timer that answers them is
// set up before they open. Popup menus take their answers from a list queued on the scripted
// desktop.
TEST(PreviewArithmetic, ThumbnailsFitTheCellAndPackTopLeft)
{
    // The aspect is height over width, so 1100 / 850 describes an upright page and 0.5 one twice
    // as wide as it is tall.
    struct Case {
        int width, height, across, down;
        double aspect;
        int thumbWidth, thumbHeight;
        std::vector<QPoint> positions;
    };
    // Positions advance by the thumbnail's own size plus 3, not by the cell's size. In the first
    // row 138 / 1.294 is 106.6, kept as 106, so the second column starts at 1 + 106 + 3 = 110 and
    // the second row at 1 + 138 + 3 = 142. In the last row 1 + 102 + 3 gives 106, and the same
    // step again gives 211.
    const Case cases[] = {
        // The page is relatively taller (1.294 against 0.701): the width shrinks.
        { 400, 300, 2, 2, 1100.0 / 850.0, 106, 138, { { 1, 1 }, { 110, 1 }, { 1, 142 }, { 110, 142 } } },
        // A wide page in a tall cell: the height shrinks.
        { 400, 300, 1, 1, 0.5, 398, 199, { { 1, 1 } } },
        // Equal ratios keep the width.
        { 402, 220, 1, 1, 0.5, 400, 200, { { 1, 1 } } },
        { 315, 200, 3, 1, 1.0, 102, 102, { { 1, 1 }, { 106, 1 }, { 211, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " grid " << c.across << "x" << c.down);
        const ThumbnailLayout layout = layoutThumbnails(c.width, c.height, c.across, c.down, c.aspect);
        EXPECT_EQ(layout.width, c.thumbWidth);
        EXPECT_EQ(layout.height, c.thumbHeight);
        // Comparing the whole vector also fixes the number of thumbnails and their order, along
        // each row before the next row down.
        EXPECT_EQ(layout.positions, c.positions);
    }
}

TEST(PreviewArithmetic, PagingAndPageTexts)
{
    // The values are the page count, the current page, the thumbnails per screen and the zoom
    // mode. A step is one screenful: 1 + 4 = 5, where the text stops at page 7 although four
    // places would reach page 8.
    PreviewPaging p { 7, 1, 4, ZoomMode::NoZoom };
    EXPECT_EQ(p.pageText(), "Pages 1-4 of 7");
    EXPECT_FALSE(p.canGoBack());
    p.next();
    EXPECT_EQ(p.currentPage, 5);
    EXPECT_EQ(p.pageText(), "Pages 5-7 of 7");
    EXPECT_FALSE(p.canGoOn());
    // Another step would lead to 5 + 4 = 9, past the seven pages, so the current page stays where
    // it is instead of moving to the last page.
    p.next();
    EXPECT_EQ(p.currentPage, 5);
    p.previous();
    EXPECT_EQ(p.currentPage, 1);

    PreviewPaging grid { 12, 4, 9, ZoomMode::NoZoom };
    // 4 - 9 is below the first page, so the step back ends on page 1 and the grid may start
    // somewhere it did not start before.
    grid.previous();
    EXPECT_EQ(grid.currentPage, 1); // not -5

    // Four places but a single page left: the text takes its singular form from the pages actually
    // shown, not from the grid's size.
    PreviewPaging last { 7, 7, 4, ZoomMode::NoZoom };
    EXPECT_EQ(last.pageText(), "Page 7 of 7");
    PreviewPaging one { 7, 3, 1, ZoomMode::NoZoom };
    EXPECT_EQ(one.pageText(), "Page 3 of 7");

    // Zoomed in there are no thumbnails, and the count is 0. Paging has to move by one page then,
    // since a step of 0 would never leave page 3.
    PreviewPaging zoomed { 3, 3, 0, ZoomMode::Zoom100 };
    zoomed.next();
    EXPECT_EQ(zoomed.currentPage, 3);
    EXPECT_EQ(zoomed.pageText(), "Page 3 of 3");
    zoomed.previous();
    EXPECT_EQ(zoomed.currentPage, 2);
}

TEST(PreviewArithmetic, ZoomScalesTextsAndPopup)
{
    // The arguments are the mode, the width available, the page's width and the current scale.
    // Page width is worked out from the two widths, 600 / 850 or about 0.71, while no zoom hands
    // back the scale it was given.
    EXPECT_DOUBLE_EQ(zoomModifier(ZoomMode::PageWidth, 600, 850, 1.0), 600.0 / 850.0);
    EXPECT_DOUBLE_EQ(zoomModifier(ZoomMode::NoZoom, 600, 850, 0.25), 0.25);
    const struct {
        ZoomMode mode;
        double scale;
        const char* text;
        bool sideways;
    } modes[] = { { ZoomMode::Zoom50, 0.5, "Zoom (50%)", true }, { ZoomMode::Zoom75, 0.75, "Zoom (75%)", true },
        { ZoomMode::Zoom100, 1.0, "Zoom (100%)", true }, { ZoomMode::Zoom200, 2.0, "Zoom (200%)", true },
        { ZoomMode::Zoom300, 3.0, "Zoom (300%)", true } };
    for (const auto& m : modes) {
        // The current scale of 9.0 matches none of the expected values, so a fixed mode that
        // passed it through would show up here.
        EXPECT_DOUBLE_EQ(zoomModifier(m.mode, 600, 850, 9.0), m.scale);
        EXPECT_EQ(zoomText(m.mode), m.text);
        EXPECT_EQ(zoomScrollsSideways(m.mode), m.sideways);
    }
    EXPECT_EQ(zoomText(ZoomMode::PageWidth), "Zoom (Page Width)");
    EXPECT_FALSE(zoomScrollsSideways(ZoomMode::PageWidth));
    EXPECT_EQ(zoomText(ZoomMode::NoZoom), "No Zoom");
    // A plus marks the checked item and a minus an unchecked one; the minus standing alone is the
    // separator.
    EXPECT_EQ(zoomPopupItems(ZoomMode::NoZoom).join('|'), "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
    EXPECT_EQ(zoomPopupItems(ZoomMode::Zoom200).join('|'), "-No Zoom|-|-Page Width|-50%|-75%|-100%|+200%|-300%");
}

namespace {

// A report of `pages` pages, one numbered band on each.
class Pages {
public:
    // The constructor uses EXPECT because the ASSERT macros return from their function, which a
    // constructor does not allow.
    explicit Pages(int pages)
    {
        // A band is 900 high in a body of 1000, so a second one, ending at 1800, does not fit and
        // starts a new page. That is what makes the number of bands equal the number of pages.
        ReportDef def;
        def.body = { 1000, 1000, 6000, 1000 };
        def.details.push_back({ 0, 0, 0, 900, { reportField({ 0, 0, 5000, 208 }, "Title", "s45") } });
        report = std::make_unique<Report>(def);
        EXPECT_TRUE(report->open().ok());
        for (int p = 1; p <= pages; ++p)
            EXPECT_TRUE(
                report->printBand(0, ReportValues { { "Title", ReportValue::ofText(QString::number(p)) } }).ok());
        // The last page has no following band to push it out, so it is ended by hand before the
        // files are used.
        EXPECT_TRUE(report->endPage().ok());
    }
    // The list belongs to the report held here, so this object has to outlive any use of the
    // reference.
    const QStringList& files() const { return report->pageFiles(); }

private:
    std::unique_ptr<Report> report;
};

class PreviewTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the window goes first, then the report behind its
    // page files, then the application and the desktop it was built on.
    test::ScriptedDesktop desktop;
    App app { desktop };
    std::unique_ptr<Pages> pages;
    std::unique_ptr<ReportPreviewWindow> window;

    void open(int pageCount, QSize size = QSize(900, 700))
    {
        pages = std::make_unique<Pages>(pageCount);
        window = std::make_unique<ReportPreviewWindow>(app, pages->files());
        window->resize(size);
        window->show();
        // Key clicks and focus changes need a window that is on screen and active, and the events
        // processed afterwards let the first layout settle before a test measures it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::processEvents();
    }
    // Looks a control up by object name and type. A renamed control is reported here with the name
    // that was asked for.
    template <class W> W* find(const char* name) const
    {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString pageStatus() const { return find<QLabel>("PageStatus")->text(); }
    QString zoomStatus() const { return find<QLabel>("ZoomStatus")->text(); }
    void trigger(const char* action) { find<QAction>(action)->trigger(); }
    // Types as a user would instead of calling setValue(), so the text passes through the
    // control's own range handling. Selecting everything first makes the keys replace the old
    // number, and Return commits it.
    void setSpin(const char* name, const QString& typed)
    {
        auto* spin = find<QSpinBox>(name);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Return);
    }
    // Views beyond the last page stay in the list but are hidden, so this can be less than
    // thumbnails().size(). isVisibleTo() asks about the view relative to the window, whatever the
    // state of the window itself.
    int visibleThumbnails() const
    {
        int n = 0;
        for (const PageView* v : window->thumbnails())
            n += v->isVisibleTo(window.get());
        return n;
    }
};

// Runs `act` on the next modal dialog named `name` once it is on screen.
void whenDialogOpens(const QString& name, std::function<void(QDialog&)> act)
{
    // The caller is about to block in the dialog's own event loop, where this timer keeps firing.
    // It therefore has to be started before the action that opens the dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Not there yet, or another dialog is in front: leave the timer running and look again in
        // 10 ms.
        if (!dialog || dialog->objectName() != name || !dialog->isVisible())
            return;
        // Stopped before acting, because the simulated input can process events and a second
        // timeout would run the action twice. Deleting later keeps this running lambda and its
        // captures alive until it returns.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

} // namespace

TEST_F(PreviewTest, OnePageReportDisablesPagingControls)
{
    open(1);
    EXPECT_EQ(window->windowTitle(), "Report Preview");
    EXPECT_FALSE(find<QSpinBox>("CurrentPage")->isEnabled());
    EXPECT_FALSE(find<QSpinBox>("PagesAcross")->isEnabled());
    EXPECT_FALSE(find<QSpinBox>("PagesDown")->isEnabled());
    EXPECT_FALSE(find<QMenu>("ViewMenu")->isEnabled());
    EXPECT_FALSE(find<QAction>("Next")->isEnabled());
    EXPECT_EQ(pageStatus(), "Page 1 of 1");
    EXPECT_EQ(zoomStatus(), "No Zoom");
    // The keys are tried as well as the disabled controls, since they reach the window by a route
    // of their own.
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    EXPECT_EQ(window->paging().currentPage, 1);
    EXPECT_EQ(pageStatus(), "Page 1 of 1");
    EXPECT_EQ(visibleThumbnails(), 1);
}

TEST_F(PreviewTest, StartsOnAOneByOneGridAndTheSpinKnowsThePageCount)
{
    open(12);
    EXPECT_EQ(window->pagesAcross(), 1);
    EXPECT_EQ(window->pagesDown(), 1);
    EXPECT_TRUE(find<QAction>("ZoomNoZoom")->isChecked());
    EXPECT_EQ(find<QSpinBox>("CurrentPage")->maximum(), 12);
    EXPECT_EQ(find<QSpinBox>("CurrentPage")->toolTip(), "Enter a page number from 1 to 12");
    EXPECT_EQ(find<QSpinBox>("PagesAcross")->toolTip(), "Select the number of thumbnails in a row");
    EXPECT_EQ(find<QToolButton>("PrintButton")->toolTip(), "Print this report");
    EXPECT_EQ(find<QAction>("Print")->statusTip(), "Print the report");
    // The minimum is given in dialog units, so its size in pixels depends on the window's font.
    EXPECT_EQ(window->minimumWidth(), DialogUnits::of(window->font()).toPixelsX(315));
    // Out-of-range numbers are brought back to the nearest bound.
    setSpin("CurrentPage", "999");
    EXPECT_EQ(window->paging().currentPage, 12);
    EXPECT_EQ(pageStatus(), "Page 12 of 12");
    setSpin("CurrentPage", "0");
    EXPECT_EQ(window->paging().currentPage, 1);
    // The grid has a bound of its own: 25 across is brought down to 10, although the report has 12
    // pages.
    setSpin("PagesAcross", "25");
    EXPECT_EQ(window->pagesAcross(), 10);
}

TEST_F(PreviewTest, SevenPagesInATwoByTwoGrid)
{
    open(7);
    setSpin("PagesAcross", "2");
    setSpin("PagesDown", "2");
    EXPECT_EQ(window->thumbnails().size(), 4u);
    EXPECT_EQ(pageStatus(), "Pages 1-4 of 7");
    EXPECT_FALSE(find<QAction>("Previous")->isEnabled());
    trigger("Next");
    EXPECT_EQ(window->paging().currentPage, 5);
    EXPECT_EQ(pageStatus(), "Pages 5-7 of 7");
    EXPECT_EQ(visibleThumbnails(), 3);
    // The fourth place would hold page 8. Its view is kept and hidden, so the grid still has four
    // entries.
    EXPECT_FALSE(window->thumbnails()[3]->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QAction>("Next")->isEnabled());
    // The grid starts at page 5, so index 2 shows page 5 + 2 = 7, which is index 6 in the
    // zero-based file list.
    EXPECT_EQ(window->thumbnails()[2]->pageFile(), pages->files()[6]);
    // Page Up acts as Previous, wherever the focus is.
    find<QSpinBox>("PagesDown")->setFocus();
    // A spin box normally steps its own value on Page Up, so the key has to be taken for paging
    // before the focused control uses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(window->paging().currentPage, 1);
    EXPECT_EQ(pageStatus(), "Pages 1-4 of 7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(window->paging().currentPage, 5);
}

TEST_F(PreviewTest, ThumbnailsFollowTheWindowSize)
{
    open(4, QSize(700, 500));
    setSpin("PagesAcross", "2");
    // Kept to prove that the resize had an effect; the comparison with the computed layout alone
    // would not show that anything grew.
    const int before = window->thumbnails()[0]->height();
    window->resize(1000, 900);
    QApplication::processEvents();
    const DialogUnits du = DialogUnits::of(window->font());
    const QWidget* pane = find<QWidget>("PreviewPane");
    // The expected layout is computed in dialog units from the pane's new size, for two across and
    // one down, and converted to pixels only when compared. Converting earlier could round
    // differently from the window.
    const ThumbnailLayout expected = layoutThumbnails(int(du.fromPixelsX(pane->width())),
        int(du.fromPixelsY(pane->height())), 2, 1, double(window->imageHeight()) / window->imageWidth());
    EXPECT_GT(window->thumbnails()[0]->height(), before);
    EXPECT_EQ(window->thumbnails()[1]->x(), du.toPixelsX(expected.positions[1].x()));
    EXPECT_EQ(window->thumbnails()[1]->width(), du.toPixelsX(expected.width));
}

TEST_F(PreviewTest, ClickingAThumbnailZoomsToPageWidthAndClickingBackReturns)
{
    open(7);
    setSpin("PagesAcross", "2");
    setSpin("PagesDown", "2");
    // Index 2 in a grid that starts at page 1 is page 3, which becomes the current page of the
    // zoomed view.
    QTest::mouseClick(window->thumbnails()[2], Qt::LeftButton);
    EXPECT_EQ(window->paging().currentPage, 3);
    EXPECT_EQ(window->paging().mode, ZoomMode::PageWidth);
    EXPECT_TRUE(find<QAction>("ZoomPageWidth")->isChecked());
    EXPECT_EQ(pageStatus(), "Page 3 of 7");
    EXPECT_EQ(zoomStatus(), "Zoom (Page Width)");
    // Zooming empties the thumbnail list, so views have to be fetched from the window again after
    // each change of mode.
    EXPECT_TRUE(window->thumbnails().empty());
    ASSERT_NE(window->zoomedPage(), nullptr);
    EXPECT_EQ(window->zoomedPage()->pageFile(), pages->files()[2]);
    auto* scroll = find<QScrollArea>("ZoomPicture");
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The whole width of the page shows beside the vertical scroll bar.
    EXPECT_LE(window->zoomedPage()->width(), scroll->viewport()->width());
    // Up to 8 pixels may stay unused, which leaves room for rounding between dialog units and
    // pixels.
    EXPECT_GE(window->zoomedPage()->width(), scroll->viewport()->width() - 8);

    // The 2 by 2 grid is still set, yet paging moves by one page while zoomed, from 3 to 4.
    trigger("Next");
    EXPECT_EQ(pageStatus(), "Page 4 of 7");
    QTest::mouseClick(window->zoomedPage(), Qt::LeftButton);
    EXPECT_EQ(window->paging().mode, ZoomMode::NoZoom);
    EXPECT_EQ(window->paging().currentPage, 4);
    EXPECT_EQ(window->thumbnails().size(), 4u);
    // The grid comes back starting at the page that was zoomed, 4, and is not moved to a multiple
    // of its size such as 1 or 5.
    EXPECT_EQ(pageStatus(), "Pages 4-7 of 7");
}

TEST_F(PreviewTest, ZoomButtonOffersThePopupWithTheCurrentModeChecked)
{
    open(3);
    // Answers count the choices from 1 and leave out the separator, so 5 is 100%. The 0 for the
    // second popup means it was closed without a choice.
    desktop.popupAnswers = { 5, 0 };
    QTest::mouseClick(find<QToolButton>("ZoomButton"), Qt::LeftButton);
    ASSERT_EQ(desktop.popups.size(), 1u);
    EXPECT_EQ(desktop.popups[0].join('|'), "+No Zoom|-|-Page Width|-50%|-75%|-100%|-200%|-300%");
    EXPECT_EQ(window->paging().mode, ZoomMode::Zoom100);
    EXPECT_DOUBLE_EQ(window->zoomModifier(), 1.0);
    EXPECT_EQ(zoomStatus(), "Zoom (100%)");
    const DialogUnits du = DialogUnits::of(window->font());
    // The image width counts as dialog units, so 100% still goes through the font-based conversion
    // to pixels.
    EXPECT_EQ(window->zoomedPage()->width(), du.toPixelsX(window->imageWidth()));
    EXPECT_EQ(find<QScrollArea>("ZoomPicture")->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // No choice: nothing changes.
    QTest::mouseClick(find<QToolButton>("ZoomButton"), Qt::LeftButton);
    // This index is zero-based and does count the separator, so 100% is at 5 here as well.
    EXPECT_EQ(desktop.popups[1][5], "+100%");
    EXPECT_EQ(window->paging().mode, ZoomMode::Zoom100);
    trigger("Zoom300");
    EXPECT_EQ(window->zoomedPage()->width(), du.toPixelsX(window->imageWidth() * 3));
    EXPECT_FALSE(find<QAction>("Zoom100")->isChecked());
    EXPECT_TRUE(find<QAction>("Zoom300")->isChecked());
}

TEST_F(PreviewTest, JumpToAPageAndCancelKeepsThePage)
{
    open(7);
    setSpin("PagesAcross", "2");
    setSpin("PagesDown", "2");
    // The dialog opens on the current page, and its upper bound is the page count.
    whenDialogOpens("JumpToPage", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Jump to a Report Page");
        auto* spin = dialog.findChild<QSpinBox*>("JumpPage");
        EXPECT_EQ(spin->value(), 1);
        EXPECT_EQ(spin->maximum(), 7);
        spin->selectAll();
        QTest::keyClicks(spin, "7");
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    trigger("Jump");
    EXPECT_EQ(window->paging().currentPage, 7);
    EXPECT_EQ(pageStatus(), "Page 7 of 7");
    // The jump puts page 7 first in the grid, leaving the other three places empty.
    EXPECT_EQ(visibleThumbnails(), 1);

    whenDialogOpens("JumpToPage", [](QDialog& dialog) {
        auto* spin = dialog.findChild<QSpinBox*>("JumpPage");
        spin->selectAll();
        QTest::keyClicks(spin, "2");
        QTest::mouseClick(dialog.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    trigger("Jump");
    EXPECT_EQ(window->paging().currentPage, 7);
}

TEST_F(PreviewTest, ChangeDisplayKeepsZoomAndTheNewGridComesBackWithThumbnails)
{
    open(9);
    // The grid is changed while zoomed, when no thumbnails exist, so the new numbers have to be
    // remembered until the zoom ends.
    trigger("Zoom75");
    whenDialogOpens("SelectDisplay", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Change the Report Display");
        for (const char* name : { "Input:PagesAcross", "Input:PagesDown" }) {
            auto* spin = dialog.findChild<QSpinBox*>(name);
            spin->setFocus();
            spin->selectAll();
            QTest::keyClicks(spin, "3");
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    trigger("ChangeDisplay");
    EXPECT_EQ(window->pagesAcross(), 3);
    EXPECT_EQ(window->pagesDown(), 3);
    EXPECT_EQ(window->paging().mode, ZoomMode::Zoom75);
    // The window's own spin box has to follow a value that was entered in the dialog.
    EXPECT_EQ(find<QSpinBox>("PagesAcross")->value(), 3);
    trigger("ZoomNoZoom");
    EXPECT_EQ(window->thumbnails().size(), 9u);
    EXPECT_EQ(pageStatus(), "Pages 1-9 of 9");
}

TEST_F(PreviewTest, OnlyVisiblePagesAreDrawnAndDrawnPagesAreKept)
{
    open(40);
    // repaint() draws at once, so the counter is current when it is read on the next line.
    window->repaint();
    const int atStart = window->cache().drawn();
    EXPECT_EQ(atStart, 1); // one thumbnail of forty pages
    setSpin("PagesAcross", "2");
    window->repaint();
    // Two pages are added, not one: page 1 is drawn again for the new grid along with page 2. The
    // running total goes 1, 3, 5 and then stays at 5.
    EXPECT_EQ(window->cache().drawn(), atStart + 2);
    trigger("Next");
    window->repaint();
    EXPECT_EQ(window->cache().drawn(), atStart + 4);
    // Pages 1 and 2 come from the cache the second time.
    trigger("Previous");
    window->repaint();
    EXPECT_EQ(window->cache().drawn(), atStart + 4);
}

TEST_F(PreviewTest, PrintExitAndTheCloseBoxDecideTheAnswer)
{
    const struct {
        const char* how;
        std::function<void(ReportPreviewWindow&)> act;
        bool print;
    } cases[] = {
        { "Print item", [](ReportPreviewWindow& w) { w.findChild<QAction*>("Print")->trigger(); }, true },
        { "Print button",
            [](ReportPreviewWindow& w) { QTest::mouseClick(w.findChild<QToolButton*>("PrintButton"), Qt::LeftButton); },
            true },
        { "Exit item", [](ReportPreviewWindow& w) { w.findChild<QAction*>("Exit")->trigger(); }, false },
        { "Exit button",
            [](ReportPreviewWindow& w) { QTest::mouseClick(w.findChild<QToolButton*>("ExitButton"), Qt::LeftButton); },
            false },
        { "close box", [](ReportPreviewWindow& w) { w.close(); }, false },
    };
    Pages report(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared to a value that is neither answer, so a result left by the previous case cannot
        // pass for this one.
        app.print.globalResponse = 0;
        // ReportPreview() creates its window itself and blocks until it closes, so the timer has
        // to find it among the top-level widgets. Capturing by reference works because the case
        // outlives that call.
        QTimer::singleShot(50, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<ReportPreviewWindow*>(w); preview && preview->isVisible())
                    c.act(*preview);
        });
        const bool print = ReportPreview(app, report.files());
        EXPECT_EQ(print, c.print);
        // The answer is given twice, as the return value and in the shared state: 1 to print, 2 to
        // leave without printing.
        EXPECT_EQ(app.print.globalResponse, c.print ? 1 : 2);
        // The preview never touches the page files.
        EXPECT_TRUE(QFile::exists(report.files()[0]));
    }
}
