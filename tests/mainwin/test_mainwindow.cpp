// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_mainwindow_fixture.h"

#include "mainwin/mainwindowdef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

using namespace panelry;
using namespace panelry::test;

namespace {

// Checks the started window as a user meets it: menus and keys, names for screen readers, tab
// order, the two layouts, the first painting, the list's keys, reports and leaving. Tests drive
// actions and controls by name and read the effect in the list, the catalogue's buffer, the file
// or the calls recorded by desktop. Procedures in the window's dispatch are replaced to play a
// report or a dialog, which has to happen before the action that runs them. Where a test starts
// one window after another, finish() and reset() come between them.
class MainWindowStart : public MainWindowTest { };

// The narrowest window, in pixels, that is `units` dialog units wide.
int pixelsForUnits(const DialogUnits& du, int units)
{
    // Starts three pixels below the converted width and climbs, so the loop stops at the first
    // width that reaches the units; a start beyond it would return a wider window. The 1e-6 keeps
    // a result such as 428.9999999 from being floored to 428 when it means 429.
    int px = du.toPixelsX(units) - 3;
    while (int(std::floor(du.fromPixelsX(px) + 1e-6)) < units)
        ++px;
    return px;
}

} // namespace

TEST_F(MainWindowStart, MenusCarryEveryItemTextAndKey)
{
    start();
    struct Case {
        const char* name;
        const char* text;
        // An empty string means the item has no key: it makes an empty QKeySequence, which equals
        // the shortcut of an action that was given none.
        const char* key;
    } cases[] = {
        { "FileNew", "&New Panelry File...", "Ctrl+B" },
        { "FileOpen", "&Open Panelry File ...", "Ctrl+O" },
        { "FileSaveAs", "&Save Panelry File As ...", "Ctrl+A" },
        { "ConvertToCSV", "Convert To .CSV (comma-delimited) File...", "" },
        { "ConvertFromCSV", "Convert From .CSV (comma-delimited) File...", "" },
        { "ImportForeign", "Import From Another Program...", "" },
        { "ExportForeign", "Export To Another Program...", "" },
        { "FileExit", "E&xit", "Ctrl+Q" },
        { "EntryNew", "&New", "Ctrl+N" },
        { "EntryDuplicate", "Du&plicate", "Ctrl+M" },
        { "EntryDelete", "&Delete", "Ctrl+D" },
        { "EntrySave", "&Save", "Ctrl+S" },
        { "EntryUndo", "&Undo", "Ctrl+U" },
        { "EntryFind", "&Find", "Ctrl+F" },
        { "EntryLend", "Lend...", "Ctrl+L" },
        { "EntryReturned", "Returned", "Ctrl+R" },
        { "GraphicView", "View Graphic", "Ctrl+I" },
        { "GraphicNew", "New Graphic", "Ctrl+G" },
        { "GraphicRemove", "Remove Graphic", "" },
        { "ViewFilter", "&Filter", "Ctrl+Shift+F" },
        { "ViewCovers", "&Cover Wall", "Ctrl+T" },
        { "ViewLent", "&Lent Comic Books...", "Ctrl+Shift+L" },
        { "Avery5160", "Print Address Labels (1\" x 2.63\")", "" },
        { "FileFolder5066", "Print File Folder Labels (.5\" x 3\")", "" },
        { "CustomReport", "Custom Report", "" },
        { "PrintTitleList", "Print Comic List", "" },
        { "JustLocationReport", "Print Sorted by Series - Short Report", "" },
        { "JustLentDateReport", "Print Sorted by Buy Date - Short Report", "" },
        { "TitleReviewReport", "Print Sorted by Comic - Story Included", "" },
        { "CollectionStatistics", "Collection Statistics...", "" },
        { "CustomFields", "Set up Custom Field Names", "" },
        { "HelpContents", "&How to Use Panelry...", "F1" },
        { "HelpSearch", "&Search Panelry Help...", "" },
        { "HomePage", "&Go to Panelry Home Page...", "" },
        { "MakerSite", "&Go to Quillmere...", "" },
        { "HelpAbout", "&About Panelry ...", "" },
    };
    for (const Case& c : cases) {
        QAction* a = action(c.name);
        // Checked before use, since a misspelt or dropped name would otherwise crash the test
        // instead of naming the item.
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.name;
    }
    QStringList titles;
    for (QAction* menu : window->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles,
        (QStringList { "&File", "&Comic Book", "&Graphics", "&View", "&Labels", "&Reports", "&Custom Fields", "&Help" }));
    // No key does two things.
    QMap<QKeySequence, QString> byKey;
    // Looks through the window's whole tree of actions, so items that are absent from the table
    // above are checked for clashes too. Those without a key are skipped, as they would all
    // collide on the empty sequence.
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(byKey.contains(a->shortcut()))
            << a->shortcut().toString().toStdString() << " serves " << byKey.value(a->shortcut()).toStdString()
            << " and " << a->objectName().toStdString();
        byKey.insert(a->shortcut(), a->objectName());
    }
    // Separators where the table has them: File has eleven entries, Reports twenty-two.
    EXPECT_EQ(window->findChild<QMenu*>("File")->actions().size(), 11);
    EXPECT_EQ(window->findChild<QMenu*>("ReportsMenu")->actions().size(), 22);
}

TEST_F(MainWindowStart, ControlsAreNamedAndSpokenForScreenReaders)
{
    start();
    // One text serves as both tooltip and accessible name, so what is shown on hovering and what
    // is read aloud cannot drift apart unnoticed.
    const std::pair<const char*, const char*> buttons[] = {
        { "New", "Add New Comic Book" },
        { "Duplicate", "Create Duplicate Comic Book" },
        { "Delete", "Delete Comic Book" },
        { "Save", "Save Comic Book Contents" },
        { "Undo", "Undo Last Operation" },
        { "Find", "Find Matching Comic Book" },
        { "Comment", "Comic Book History" },
        { "SongsWindow", "Characters and Story" },
    };
    for (const auto& [name, tip] : buttons) {
        QWidget* w = control(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->toolTip(), tip);
        EXPECT_EQ(w->accessibleName(), tip);
    }
    // Letters are numbered from 1, hence the - 1: letter 1 is spoken as A and letter 26 as Z.
    for (int letter = 1; letter <= 26; ++letter) {
        QWidget* w = window->control(letterName(letter));
        ASSERT_NE(w, nullptr) << letter;
        EXPECT_EQ(w->accessibleName(), QString(QChar(u'A' + letter - 1)));
    }
    EXPECT_NE(control("KA"), nullptr);
    EXPECT_EQ(control<QLabel>("FC1")->text(), "Comic:");
    EXPECT_EQ(control<QLabel>("FC10")->text(), "Issue Date:");
    // A field is spoken without the colon of its label: "Comic:" on screen, "Comic" here. The
    // spoken name follows the caption and not the object name, as LendDate shows.
    EXPECT_EQ(control("Title")->accessibleName(), "Comic");
    EXPECT_EQ(control("LendDate")->accessibleName(), "Buy Date");
    EXPECT_EQ(control<QLabel>("AddPic")->text(), "ADD");
    EXPECT_EQ(control<QCheckBox>("ListByStars")->text(), "Sort by Publisher:");
    EXPECT_EQ(list()->accessibleName(), "Comic Books");
    EXPECT_EQ(control("Image")->accessibleName(), "Cover Picture");
}

TEST_F(MainWindowStart, TabKeyWalksTheEditFieldsInTableOrder)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" } });
    start();
    // The walk starts here, so Title must also be the first row of the table for the two orders to
    // agree.
    control("Title")->setFocus();
    QStringList order;
    for (size_t i = 0; i < editFields().size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // In an editable combo box the inner line edit holds the focus, and that has no name from
        // the table; its parent, the combo box, is recorded in its place.
        if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = combo;
        order << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QStringList expected;
    for (const EditFieldDef& f : editFields())
        expected << f.name;
    EXPECT_EQ(order, expected);
}

TEST_F(MainWindowStart, WiderThan429UnitsTakesTheLargerLayoutAndBeepsOnceMore)
{
    // 429 is the last width of the standard layout and 430 the first of the larger one.
    for (int units : { 429, 430 }) {
        SCOPED_TRACE(units);
        desktop.beeps = 0;
        // Built only for its dialog units: start() wants a size in pixels, and the window under
        // test does not exist until then.
        MainWindow probe(app);
        const int px = pixelsForUnits(probe.built().units, units);
        start(QSize(px, 600));
        // Makes sure the pixel width really lands on the wanted side of the limit; otherwise the
        // checks below would judge the wrong layout.
        ASSERT_EQ(window->widthInUnits(), units);
        const DialogUnits& du = window->built().units;
        const QRect sheetRect = control("Sheet")->geometry();
        const QRect save = control("Save")->geometry();
        if (units == 429) {
            EXPECT_EQ(desktop.beeps, 1);
            // Edges are rounded, not sizes, so that controls meeting in units meet in pixels.
            EXPECT_EQ(sheetRect, QRect(QPoint(du.toPixelsX(3), du.toPixelsY(3)),
                                     QPoint(du.toPixelsX(3 + 417) - 1, du.toPixelsY(3 + 249) - 1)));
            EXPECT_EQ(save.x(), du.toPixelsX(280));
        } else {
            EXPECT_EQ(desktop.beeps, 2);
            // QRect takes its bottom right corner as the last pixel inside, hence the - 1. The
            // sheet starts at unit 4 and is 646 wide, so it ends one pixel before the place of
            // unit 650.
            EXPECT_EQ(sheetRect, QRect(QPoint(du.toPixelsX(4), du.toPixelsY(4)),
                                     QPoint(du.toPixelsX(4 + 646) - 1, du.toPixelsY(4 + 385) - 1)));
            EXPECT_EQ(save.topLeft(), QPoint(du.toPixelsX(433), du.toPixelsY(34)));
            // The first and last letter buttons are enough to show that the row was spread over
            // the wider window.
            EXPECT_EQ(control("A")->x(), du.toPixelsX(29));
            EXPECT_EQ(control("Z")->x(), du.toPixelsX(533));
        }
        window->finish();
        window.reset();
    }
}

namespace {

// Counts the paints of the main window's widgets, and how many rows its list
// held at the first paint of the list.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(MainWindow& window)
        : m_window(window)
    {
        // Installed on the application, the filter sees events for widgets that do not exist yet,
        // such as those made during start(); it therefore has to sort out the window's own in
        // eventFilter.
        qApp->installEventFilter(this);
    }
    // Touches only qApp and not m_window, so it may run after the window is gone, as it does below
    // where window.reset() comes before the end of the scope.
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;
    // -1 means the list has not been painted yet, which keeps that apart from a first paint with 0
    // rows.
    int rowsAtFirstListPaint = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Null for watched objects that are not widgets, which are passed over below.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || !widget || widget->window() != &m_window)
            return false;
        ++paints;
        // An item view paints on its viewport, so comparing with the list widget itself would not
        // catch the painting of the rows. The row count is taken once, at the first such paint.
        if (rowsAtFirstListPaint < 0 && widget == m_window.entryList()->viewport())
            rowsAtFirstListPaint = m_window.entryList()->model()->rowCount();
        // False lets the event go on to the widget; true would swallow the paint that is being
        // counted.
        return false;
    }

private:
    MainWindow& m_window;
};

} // namespace

TEST_F(MainWindowStart, TheWindowIsFirstPaintedLaidOutAndListingTheCatalogue)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" }, { "Beta", "Q", "" } });
    for (const QSize size : { QSize(900, 650), QSize(600, 450) }) { // the larger layout and the standard one
        SCOPED_TRACE(size.width());
        // Made by hand and not through the fixture's start(), because the watch and the shown
        // callback must be in place before the window starts.
        window = std::make_unique<MainWindow>(app);
        window->dispatch().procedures().splashWindow = [](App&) {};
        PaintWatch watch(*window);
        // Stays -1 if the callback is never run, so the comparison with 0 fails in that case too.
        int paintsBeforeListed = -1;
        StartOptions options { size };
        // Copies the count at the moment the callback runs; paints that come later do not matter
        // to it.
        options.shown = [&] { paintsBeforeListed = watch.paints; };
        window->start(options);
        EXPECT_EQ(paintsBeforeListed, 0) << "painted before it was laid out and listing";
        // Held back until then, never for good: the window and its list are painted.
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.rowsAtFirstListPaint >= 0; }, 2000));
        EXPECT_EQ(watch.rowsAtFirstListPaint, 2) << watch.paints;
        window->finish();
        window.reset();
    }
}

TEST_F(MainWindowStart, StartLeavesUndoOffAndTheFocusOnNew)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" } });
    start();
    EXPECT_FALSE(action("EntryUndo")->isEnabled());
    EXPECT_FALSE(control("Undo")->isEnabled());
    EXPECT_FALSE(action("EntrySave")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), control("New"));
    EXPECT_EQ(splashes, 1);
}

TEST_F(MainWindowStart, InsertAndDeleteKeysOfTheListActLikeNewAndDelete)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" }, { "Beta", "P", "" } });
    start();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Insert);
    EXPECT_NE(window->shownEntry().pendingAdd, 0);
    // The pending entry has a line of its own, still empty and at the end, before anything is
    // typed.
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)", "" }));
    QTest::keyClick(list(), Qt::Key_Delete); // the pending entry goes first
    EXPECT_EQ(window->shownEntry().pendingAdd, 0);
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)" }));
    // Dropping the pending entry goes to the last line left, Beta, and not back to Alpha, which
    // was shown before Insert.
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Beta");

    clickRow(0);
    QTest::keyClick(list(), Qt::Key_Delete); // no question asked
    EXPECT_EQ(shownLines(), QStringList { "Beta (P)" });
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "1");
}

TEST_F(MainWindowStart, FieldTakingTheFocusMarksTheEntryOrAsksForAdd)
{
    start(); // an empty new file
    QTest::mouseClick(control("Title"), Qt::LeftButton);
    EXPECT_EQ(pressAddShown, 1);
    // With no entry to change, the click brings up the notice and must not mark anything as
    // changed.
    EXPECT_FALSE(window->shownEntry().recordChanged);
    window->finish();
    window.reset();

    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" } });
    // The first start stored its new file as the one to open. Without removing the settings the
    // second start would return to that empty file and not look for Example.pnl.
    ASSERT_TRUE(QFile::remove(path("config/Panelry.ini")));
    start();
    ASSERT_FALSE(action("EntrySave")->isEnabled());
    // Nothing is typed: taking the focus is enough to mark the entry and to enable Save in both
    // places.
    QTest::mouseClick(control("Rating"), Qt::LeftButton);
    EXPECT_TRUE(window->shownEntry().recordChanged);
    EXPECT_TRUE(action("EntrySave")->isEnabled());
    EXPECT_TRUE(control("Save")->isEnabled());
}

TEST_F(MainWindowStart, AfterAReportTheListIsBackOnAllByTitle)
{
    // Title order and publisher order are opposite here, so the order of the lines tells which of
    // the two the list is sorted by.
    writeCatalog(path("Example.pnl"), { { "Zed", "Alpha Press", "Horror" }, { "Ant", "Beta Press", "Horror" } });
    start();
    int runs = 0;
    // Plays a report that ran to its end and left the catalogue closed, so the window has to open
    // it again before it can list anything.
    window->dispatch().procedures().reports["JustTitleReport"] = [&runs](App& a) {
        ++runs;
        a.catalog.close(); // the report's last use closes the file
        a.print.globalResponse = 1; // completed
    };
    clickTab(1);
    click("ListByStars");
    // Confirms that the list has really left its usual state; otherwise the return to it below
    // would prove nothing.
    ASSERT_EQ(shownLines(), (QStringList { "Alpha Press (Zed)", "Beta Press (Ant)" }));
    action("JustTitleReport")->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sheet()->currentIndex(), 0);
    EXPECT_FALSE(control<QCheckBox>("ListByStars")->isChecked());
    EXPECT_EQ(shownLines(), (QStringList { "Ant (Beta Press)", "Zed (Alpha Press)" }));
    EXPECT_TRUE(window->app().catalog.isOpen());
}

TEST_F(MainWindowStart, CancelledCustomReportLeavesTheListAlone)
{
    writeCatalog(path("Example.pnl"), { { "Zed", "", "Horror" }, { "Ant", "", "" } });
    start();
    // Plays the user cancelling in the options, before any report is run.
    window->dispatch().procedures().customOptions = [](App& a) { a.custom.cancelPrint = true; };
    clickTab(1);
    action("CustomReport")->trigger();
    EXPECT_EQ(sheet()->currentIndex(), 1);
    // Only Zed is in Horror; a list sent back to ALL would show Ant as well.
    EXPECT_EQ(shownLines(), QStringList { "Zed ()" });
}

TEST_F(MainWindowStart, HelpAndWebAddressesGoThroughTheDesktop)
{
    start();
    action("HelpContents")->trigger();
    action("HelpSearch")->trigger();
    action("HomePage")->trigger();
    action("MakerSite")->trigger();
    // The topics are compared in the order they were asked for, so swapped menu items would be
    // noticed.
    EXPECT_EQ(desktop.help, (std::vector<HelpTopic> { HelpTopic::Contents, HelpTopic::Search }));
    ASSERT_EQ(desktop.urls.size(), 2u);
    EXPECT_EQ(desktop.urls[0].scheme(), "https");
    // Two items leading to the same address would pass the count above but not this.
    EXPECT_NE(desktop.urls[0], desktop.urls[1]);
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(MainWindowStart, ExitAfterTypingAsksAndNoSavesNothing)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" } });
    start();
    bool exited = false;
    // Connected before the action is triggered, as a signal sent earlier would be missed.
    QObject::connect(window.get(), &MainWindow::exitRequested, [&exited] { exited = true; });
    QTest::mouseClick(control("Title"), Qt::LeftButton);
    auto* title = control<QLineEdit>("Title");
    title->selectAll();
    QTest::keyClicks(title, "Beta");
    QTest::keyClick(title, Qt::Key_Return);
    // No refuses the saving, not the leaving: exitRequested must still be sent.
    desktop.messageAnswers.push_back(button::No);
    action("FileExit")->trigger();
    EXPECT_TRUE(exited);
    window->finish();
    // Counted after finish(), so it also shows that closing the window does not ask a second time.
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Save the changes to Beta?");
    const auto records = readCatalog(path("Example.pnl"));
    // The placeholder and Alpha: the typed title appeared in the question but never reached the
    // file.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].title, "Alpha");
}
