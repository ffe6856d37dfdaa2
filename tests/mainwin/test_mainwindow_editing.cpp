// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_mainwindow_fixture.h"

#include "mainwin/findcommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace panelry;
using namespace panelry::test;

namespace {

// Drives the entry commands through clicks, keystrokes and menu actions on a catalogue written for
// the test, then checks the window and, in several tests, the records left in the file. The
// catalogue has to exist before the window starts, and the file is read back last because that
// finishes the window. In the file, record 0 is the placeholder and the given entries follow from
// 1 in the order written, while the list shows them sorted. The find dialog's own test needs
// neither window nor catalogue.
class EntryCommands : public MainWindowTest {
protected:
    void startWith(const std::vector<EntrySpec>& entries)
    {
        writeCatalog(path("Example.pnl"), entries);
        // No file name is handed over: the window comes up on the catalogue in the test's folder,
        // which SetUp made the current one.
        start();
    }
    std::vector<StoredEntry> stored()
    {
        // Checks on the window belong before this call. TearDown calls finish() again, so it has
        // to bear a second call.
        window->finish();
        return readCatalog(path("Example.pnl"));
    }
};

} // namespace

TEST_F(EntryCommands, NewThenSaveWithABlankTitleLeavesNoTrace)
{
    startWith({ { "Alpha", "P", "" } });
    click("New");
    ASSERT_NE(window->shownEntry().pendingAdd, 0);
    EXPECT_EQ(window->undo().size(), 1u);
    action("EntrySave")->trigger(); // the title field took the focus, so Save is on
    EXPECT_EQ(window->shownEntry().pendingAdd, 0);
    EXPECT_EQ(window->undo().size(), 1u); // nothing beyond the New row
    EXPECT_EQ(shownLines(), QStringList { "Alpha (P)" });
    const auto records = stored();
    EXPECT_EQ(records.size(), 2u); // placeholder and Alpha: the pending record is gone
}

TEST_F(EntryCommands, NewEntryTypedAndSavedBecomesLive)
{
    startWith({ { "Alpha", "P", "" } });
    click("New");
    typeInto("Title", "Brand New");
    action("EntrySave")->trigger();
    // The new entry was given no publisher, so its line ends in empty brackets.
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Brand New ()" }));
    EXPECT_EQ(currentLine(), "Brand New ()");
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "2");
    EXPECT_TRUE(control("New")->isEnabled());
    const auto records = stored();
    ASSERT_EQ(records.size(), 4u); // placeholder, Alpha, the pending version (flagged), the saved one
    EXPECT_EQ(records[2].deleted, 1);
    EXPECT_EQ(records[3].title, "Brand New");
    EXPECT_EQ(records[3].deleted, 0);
}

TEST_F(EntryCommands, ThreeSavesAndThreeUndosComeBackToTheFirstVersion)
{
    startWith({ { "Alpha", "P", "" } });
    // Each save adds a record and flags the one before it, so the file ends with the placeholder,
    // the first version and three more: 5 records.
    for (const char* rating : { "one", "two", "three" }) {
        typeInto("Rating", QString::fromLatin1(rating));
        action("EntrySave")->trigger();
    }
    EXPECT_EQ(window->undo().size(), 3u);
    // Each undo takes one row off the stack and moves the live flag back one version; the records
    // themselves stay in the file.
    for (int i = 0; i < 3; ++i)
        action("EntryUndo")->trigger();
    EXPECT_TRUE(window->undo().empty());
    EXPECT_FALSE(action("EntryUndo")->isEnabled());
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Rating), "");
    EXPECT_EQ(shownLines(), QStringList { "Alpha (P)" });
    const auto records = stored();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[1].deleted, 0); // the first version is live again
    for (size_t i = 2; i < records.size(); ++i)
        EXPECT_EQ(records[i].deleted, 1) << i;
}

TEST_F(EntryCommands, DeleteThenUndoBringsBackTheEntryItsCategoryAndSelection)
{
    startWith({ { "Alpha", "P", "" }, { "Zed", "Q", "Horror" } });
    // Row 1 is Zed, the second line in sort order and the only entry in Horror, so deleting it
    // also puts that category's tab at stake.
    clickRow(1);
    click("Delete");
    EXPECT_EQ(shownLines(), QStringList { "Alpha (P)" });
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "1");
    click("Undo");
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Zed (Q)" }));
    EXPECT_EQ(currentLine(), "Zed (Q)");
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror" }));
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "2");
    const auto records = stored();
    // Still the placeholder and the two entries: deleting and undoing leave no extra copy of Zed
    // behind.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].deleted, 0);
}

TEST_F(EntryCommands, DuplicateKeepsTheMenuItemsButNotTheButtons)
{
    startWith({ { "Alpha", "P", "Horror" } });
    click("Duplicate");
    // As after New, a pending record exists until the entry is saved; meanwhile the tool buttons
    // are off but the menu items stay usable.
    EXPECT_NE(window->shownEntry().pendingAdd, 0);
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Alpha");
    EXPECT_TRUE(action("EntryNew")->isEnabled());
    EXPECT_TRUE(action("EntryDuplicate")->isEnabled());
    EXPECT_FALSE(control("New")->isEnabled());
    EXPECT_FALSE(control("Duplicate")->isEnabled());
}

TEST_F(EntryCommands, SavingIntoANewCategoryAddsItsTabAndKeepsTheShownTab)
{
    startWith({ { "Alpha", "P", "Mystery" }, { "Beta", "P", "Mystery" } });
    // Tab 0 is ALL, so 1 is Mystery. Alpha, its first line, is the entry edited below.
    clickTab(1);
    ASSERT_EQ(window->state().currentText, "Mystery");
    QTest::mouseClick(control("Category"), Qt::LeftButton);
    auto* category = control<QComboBox>("Category");
    category->lineEdit()->selectAll();
    QTest::keyClicks(category->lineEdit(), "Adventure");
    QTest::keyClick(category->lineEdit(), Qt::Key_Return);
    action("EntrySave")->trigger();
    // "Adventure" sorts before "Mystery": the shown tab moves one place on.
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Mystery" }));
    // Still Mystery, now after ALL at 0 and Adventure at 1. Alpha has left this category, so only
    // Beta is listed.
    EXPECT_EQ(sheet()->currentIndex(), 2);
    EXPECT_EQ(window->state().currentTab, 48);
    EXPECT_EQ(shownLines(), QStringList { "Beta (P)" });
}

TEST_F(EntryCommands, ViewGraphicFromTheMenuSavesButTheButtonDoesNot)
{
    startWith({ { "Alpha", "P", "" } });
    int viewed = 0;
    // Counts the calls in place of a real viewer. The hook belongs to the window's dispatcher, so
    // it can be set only once the window exists.
    window->dispatch().procedures().viewGraphic = [&viewed](App&) { ++viewed; };
    click("ImageButton");
    EXPECT_EQ(viewed, 1);
    // The undo stack tells the two routes apart: both reach the viewer, but only the menu item
    // leaves a Save row.
    EXPECT_TRUE(window->undo().empty());
    action("GraphicView")->trigger();
    EXPECT_EQ(viewed, 2);
    EXPECT_EQ(window->undo().size(), 1u);
    EXPECT_EQ(window->undo().back().action, UndoRow::Save);
}

TEST_F(EntryCommands, PickedPictureIsSavedWithTheEntry)
{
    startWith({ { "Alpha", "P", "" } });
    // The answer must be queued before the click, since the click itself opens the file dialog.
    desktop.fileAnswers.push_back(path("cover.gif"));
    click("AddButton");
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].title, "Pick a Graphic File");
    EXPECT_TRUE(desktop.fileDialogs[0].filter.contains("|Gif|*.GIF|JPEG|*.jpg|"));
    EXPECT_EQ(window->app().catalog.buffer().text(cf::GraphicFile), path("cover.gif"));
    // No save was triggered here, so this row shows that picking a picture saves the entry by
    // itself.
    EXPECT_EQ(window->undo().size(), 1u);
}

TEST_F(EntryCommands, FindWithoutResultsSaysSoAndDropsAnEarlierFindTab)
{
    startWith({ { "Spider Tales", "Marvel", "" }, { "Atom", "DC", "" } });
    QString answer = "Tales";
    // Stands in for asking the user. It reads `answer` by reference, so the second search needs
    // only a new value, not a new hook.
    window->find().getFindString = [&] { window->state().findString = answer; };
    action("EntryFind")->trigger();
    ASSERT_EQ(tabTexts(), (QStringList { "ALL", "Has \"Tales\"" }));
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
    answer = "tales"; // case matters unless told otherwise
    action("EntryFind")->trigger();
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_EQ(desktop.messages.back().text, "No Matching Comics Were Found");
    EXPECT_EQ(desktop.messages.back().caption, "Find Matching Comic Entries");
    // Triggering an action does not run the event loop as click() does, so pending events are
    // handled before the tabs are read again.
    QApplication::processEvents();
    EXPECT_EQ(tabTexts(), QStringList { "ALL" });
    EXPECT_EQ(shownLines(), (QStringList { "Atom (DC)", "Spider Tales (Marvel)" }));
}

TEST_F(EntryCommands, FindDialogCancelClearsTheTextAndOkKeepsIt)
{
    QString text = "old";
    bool ignore = false;
    {
        // The dialog writes its result into these two variables, which are checked after it is
        // destroyed.
        FindDialog dialog(text, ignore, {});
        auto* entry = dialog.controls().get<QLineEdit>("FindString");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), "old");
        entry->selectAll();
        QTest::keyClicks(entry, "Hulk");
        dialog.controls().get<QCheckBox>("IgnoreCase")->setChecked(true);
        QTest::mouseClick(dialog.controls().get<QPushButton>("OK"), Qt::LeftButton);
    }
    EXPECT_EQ(text, "Hulk");
    EXPECT_TRUE(ignore);
    {
        FindDialog dialog(text, ignore, {});
        QTest::mouseClick(dialog.controls().get<QPushButton>("Cancel"), Qt::LeftButton);
    }
    // Cancel empties the text, here "Hulk", instead of leaving the value the dialog was opened
    // with.
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(EntryCommands, FindHighlightsTheTextInTheLastFieldThatHasIt)
{
    // Only the placeholder is written here, because EntrySpec has no place for the Location and
    // Custom1 texts this test needs.
    writeCatalog(path("Example.pnl"), {});
    {
        CatalogFile file;
        file.setName(path("Example.pnl"));
        ASSERT_TRUE(file.open().ok());
        CatalogRecord& r = file.buffer();
        r.clear();
        r.setText(cf::Title, "Hulk Smash");
        r.setText(cf::Location, "The Hulk Saga"); // the series
        r.setText(cf::Custom1, "big Hulk");
        // Keys are built from the finished fields, so this comes after the last setText and before
        // add().
        BuildKeys(r);
        ASSERT_TRUE(file.add().ok());
        file.close();
    }
    start();
    window->find().getFindString = [this] { window->state().findString = "Hulk"; };
    action("EntryFind")->trigger();
    auto* custom1 = control<QLineEdit>("Custom1");
    EXPECT_EQ(QApplication::focusWidget(), custom1);
    EXPECT_EQ(custom1->selectedText(), "Hulk");
    EXPECT_EQ(control<QLineEdit>("Location")->selectedText(), "Hulk"); // earlier fields keep theirs
    // In the first test, focus in the title field turned Save on; focus and selection set by a
    // search must not count as an edit.
    EXPECT_FALSE(action("EntrySave")->isEnabled());
}
