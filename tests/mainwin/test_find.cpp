// SPDX-License-Identifier: GPL-3.0-or-later
// Find through its dialog, as a user runs it: what the dialog remembers, which
// entries are listed under the find tab, the one find tab, the text selected in
// the edit fields, and Save and Undo while the tab is shown.
#include "test_editing_fixture.h"

#include "mainwin/mainwindowdef.h"

using namespace panelry;
using namespace panelry::test;

namespace {

// Runs Find on small catalogues and checks the tabs, the listed rows, the selected text and which
// commands are enabled. Each test writes its catalogue before the window starts, then calls
// find(), which answers the modal dialog and returns what the dialog showed on opening. That
// return value therefore reflects what the previous call left behind. Results are listed under a
// last tab named after the text sought, and the window state's pendingFind is zero once that tab
// is gone. Messages pile up in desktop.messages, so loops that count them clear the list first.
class FindEntries : public EditingTest {
protected:
    // Gives "name=text" for each edit field with a selection, in the order of editFields(), for
    // example "Label=ZAP". A drop-down is read through its line edit, and a control that has none
    // is skipped.
    QStringList selectedTexts() const
    {
        QStringList out;
        for (const EditFieldDef& def : editFields()) {
            QWidget* w = window->control(def.name);
            QLineEdit* edit = qobject_cast<QLineEdit*>(w);
            if (auto* combo = qobject_cast<QComboBox*>(w))
                edit = combo->lineEdit();
            if (edit && edit->hasSelectedText())
                out << def.name + "=" + edit->selectedText();
        }
        return out;
    }
};

} // namespace

TEST_F(FindEntries, CancelChangesNothingAndTheNextDialogIsEmpty)
{
    startWith({ { "Spider Tales", "Marvel", "" }, { "Atom", "DC", "" } });
    FindSeen seen = find({ "Spider" });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "");
    ASSERT_EQ(tabTexts(), (QStringList { "ALL", "Has \"Spider\"" }));

    // The typed "Atom" is thrown away: the tab and the list still belong to "Spider".
    seen = find({ "Atom", false, /*ok=*/false });
    EXPECT_EQ(seen.text, "Spider");
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Has \"Spider\"" }));
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
    EXPECT_TRUE(desktop.messages.empty());

    // Cancel also forgets the text remembered before it. The cancelled dialog opened with
    // "Spider", and this one opens with neither that nor "Atom".
    seen = find({ "", false, false });
    EXPECT_EQ(seen.text, "");
}

TEST_F(FindEntries, LetterCaseMattersUnlessIgnoredAndTheDialogRemembersTheCapitals)
{
    // The last entry is not live, though its title holds "spider" in lower case. The first search
    // below finding nothing shows that such entries are passed over.
    startWith({ { "Spider Tales", "Marvel", "" }, { "Atom", "DC", "" }, { "spider gone", "", "", 1 } });
    const struct {
        const char* typed;
        bool ignoreCase;
        const char* shownAtOpen; // null: not checked
        bool checkedAtOpen;
        QStringList lines; // empty: nothing found
        const char* tab;
    } cases[] = {
        { "spider", false, "", false, {}, nullptr }, // no live title is in lower case
        { "spider", true, "spider", false, { "Spider Tales (Marvel)" }, "Has \"spider\"" },
        { "Spider  ", false, "SPIDER", true, { "Spider Tales (Marvel)" }, "Has \"Spider\"" },
        { "marvel", true, nullptr, false, { "Spider Tales (Marvel)" }, "Has \"marvel\"" },
        { "dc", false, "MARVEL", true, {}, nullptr },
        { "dc", true, "dc", false, { "Atom (DC)" }, "Has \"dc\"" },
    };
    // The rows share one window and depend on their order, since shownAtOpen is what the row
    // before left in the dialog. After a search ignoring case, "spider" comes back as "SPIDER"
    // with the box checked; after an exact search it comes back as typed. The text is remembered
    // even when nothing was found, as the last row shows. "Spider  " loses its trailing blanks in
    // the tab's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.ignoreCase ? " ignoring case" : ""));
        desktop.messages.clear();
        const FindSeen seen = find({ c.typed, c.ignoreCase });
        ASSERT_TRUE(seen.shown);
        if (c.shownAtOpen) {
            EXPECT_EQ(seen.text, c.shownAtOpen);
            EXPECT_EQ(seen.ignoreCase, c.checkedAtOpen);
        }
        // A failed search gives exactly one message and leaves no find tab, even when the row
        // before had opened one, as "marvel" does before "dc".
        if (c.lines.isEmpty()) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "No Matching Comics Were Found");
            EXPECT_EQ(desktop.messages[0].caption, "Find Matching Comic Entries");
            EXPECT_EQ(findTabs(), 0);
        } else {
            EXPECT_TRUE(desktop.messages.empty());
            EXPECT_EQ(shownLines(), c.lines);
            EXPECT_EQ(tabTexts().last(), c.tab);
            EXPECT_EQ(window->state().currentText, c.tab);
        }
    }
}

TEST_F(FindEntries, HistoryAndStoryTextsAreSearchedWithNothingSelectedButFieldsNeverShownAreNot)
{
    // Each entry carries its word in one field only, so a hit or a miss tells whether that
    // particular field is searched.
    writeFilled(catalogPath(),
        {
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Atom");
                r.setText(cf::Contents, "a nebula over the city");
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Bolt");
                r.setText(cf::Songs, "the quasar kid returns");
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Comet");
                r.setText(cf::GivenTo, "cousin pulsar");
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "Dawn");
                r.setText(cf::GraphicFile, "/covers/meteor.gif");
            },
        });
    start();
    const std::pair<const char*, const char*> cases[]
        = { { "nebula", "Atom ()" }, { "quasar", "Bolt ()" }, { "pulsar", nullptr }, { "meteor", nullptr } };
    for (const auto& [word, line] : cases) {
        SCOPED_TRACE(word);
        desktop.messages.clear();
        find({ word });
        if (!line) { // the given-to name and the picture's path show nowhere
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_EQ(desktop.messages[0].text, "No Matching Comics Were Found");
            continue;
        }
        // The parentheses are empty because the entry has no artist.
        EXPECT_EQ(shownLines(), QStringList { line });
        EXPECT_EQ(currentLine(), line);
        // The match lies in a text outside the edit fields, so the entry is listed and shown
        // without any selection.
        EXPECT_EQ(selectedTexts(), QStringList {});
    }
}

TEST_F(FindEntries, TheFocusEndsOnTheTextInTheLastFieldOfTheHighlightOrder)
{
    writeFilled(catalogPath(),
        {
            [](CatalogRecord& r) {
                r.setText(cf::Title, "A1 Zap"); // the title is never highlighted
                r.setText(cf::Artist, "Zap Comics");
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "A2");
                r.setText(cf::Artist, "Zap");
                r.setText(cf::Media, "the zap file");
                r.setText(cf::Label, "Kim ZAP"); // Label comes after Artist and Media
            },
            [](CatalogRecord& r) {
                r.setText(cf::Title, "A3");
                r.setText(cf::Custom1, "zapped");
                r.setText(cf::Rating, "a zap"); // Rating comes before Custom1
                r.setText(cf::LentTo, "zap box");
            },
        });
    start();
    // Ignores case, so "Zap", "ZAP" and "zapped" all count.
    find({ "zap", true });
    ASSERT_EQ(shownLines(), (QStringList { "A1 Zap (Zap Comics)", "A2 (Zap)", "A3 ()" }));
    // Where several fields match, the last in the highlight order keeps the focus. Row 1 matches
    // in Artist, Media and Label and ends on Label, where "ZAP" starts at 4 in "Kim ZAP". Row 2
    // ends on Custom1, though Rating and LentTo hold the word too, and only the three letters
    // sought are selected in "zapped".
    const struct {
        int row;
        const char* field;
        int start;
        const char* selected;
    } cases[] = { { 0, "Artist", 0, "Zap" }, { 1, "Label", 4, "ZAP" }, { 2, "Custom1", 0, "zap" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        if (currentRow() != c.row) // find itself shows the first row
            clickRow(c.row);
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus in an editable drop-down is on its inner line edit. The field's name belongs
        // to the drop-down, so the check steps up to the parent.
        if (auto* combo = qobject_cast<QComboBox*>(focus->parentWidget()))
            focus = combo;
        EXPECT_EQ(focus->objectName(), c.field);
        auto* combo = qobject_cast<QComboBox*>(focus);
        auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(focus);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->selectionStart(), c.start);
        EXPECT_EQ(edit->selectedText(), c.selected);
    }

    // Without ignoring case only the exact spelling counts.
    find({ "ZAP", false });
    ASSERT_EQ(shownLines(), QStringList { "A2 (Zap)" });
    EXPECT_EQ(window->focusWidget(), control("Label"));
    // The selection follows the same case rule as the search: "Zap" in the Artist field of this
    // entry stays unselected.
    EXPECT_EQ(selectedTexts(), QStringList { "Label=ZAP" });
}

TEST_F(FindEntries, ASearchWithoutResultsDropsTheFindTabAndTheListFollowsTheTabNowSelected)
{
    // The third value is the category, and each category in use gets a tab of its own.
    startWith({ { "Spider Tales", "Marvel", "Horror" }, { "Atom", "DC", "Adventure" }, { "Bat", "DC", "Horror" } });
    find({ "Spider" });
    ASSERT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Horror", "Has \"Spider\"" }));
    // Run while the tab of the first search is still open, so there is a tab to drop.
    find({ "Nothing Like It" });
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Horror" }));
    EXPECT_EQ(window->state().pendingFind, 0);
    // Which tab takes over is left open. The expected rows are worked out from the tab found
    // selected, so the test holds the state, the list and the tab to one another.
    const QString selected = sheet()->tabText(sheet()->currentIndex());
    EXPECT_EQ(window->state().currentText, selected);
    const QStringList expected = selected == "Horror" ? QStringList { "Bat (DC)", "Spider Tales (Marvel)" }
        : selected == "ALL"                           ? QStringList { "Atom (DC)", "Bat (DC)", "Spider Tales (Marvel)" }
                                                      : QStringList { "Atom (DC)" };
    EXPECT_EQ(shownLines(), expected);
    // The loaded record must be the one on the highlighted row, not one left from the search.
    EXPECT_EQ(buffer().text(cf::TitleKey), currentLine());
}

TEST_F(FindEntries, AnotherTabEndsTheFindAndUndoComesBackOnlyWithRowsToUndo)
{
    const struct {
        const char* what;
        bool withUndoRow;
        int tab;
    } cases[] = {
        { "ALL, after a save", true, 0 },
        { "ALL, nothing to undo", false, 0 },
        { "a category tab, after a save", true, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window of the round before is finished and destroyed before its settings file is
        // removed and a new catalogue is written, so no round starts from another's state. In the
        // first round there is no window yet.
        if (window)
            window->finish();
        window.reset();
        QFile::remove(path("config/Panelry.ini"));
        startWith({ { "Spider Tales", "Marvel", "Horror" }, { "Atom", "DC", "" } });
        // A save leaves one row to undo; without it the undo list stays empty.
        if (c.withUndoRow) {
            typeInto("Rating", "Mint");
            click("Save");
        }
        find({ "Spider" });
        ASSERT_EQ(findTabs(), 1);
        // Undo is off under the find tab even in the rounds that have a row to undo.
        EXPECT_FALSE(enabled("Undo"));
        EXPECT_FALSE(enabled("EntryUndo"));
        // Choosing any of the tabs tried here closes the find tab, after which Undo depends again
        // on whether there are rows.
        clickTab(c.tab);
        EXPECT_EQ(findTabs(), 0);
        EXPECT_EQ(window->state().pendingFind, 0);
        EXPECT_EQ(enabled("Undo"), c.withUndoRow);
        EXPECT_EQ(enabled("EntryUndo"), c.withUndoRow);
    }
}

TEST_F(FindEntries, ASecondFindLeavesOneFindTabWithTheNewTextAndResults)
{
    startWith({ { "Spider Tales", "Marvel", "Horror" }, { "Atom", "DC", "" } });
    find({ "Spider" });
    // "Atom" is not among the rows listed for "Spider", so finding it shows that a second search
    // covers the catalogue and not just the current results.
    find({ "Atom" });
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror", "Has \"Atom\"" }));
    EXPECT_EQ(sheet()->currentIndex(), 2);
    EXPECT_EQ(window->state().currentText, "Has \"Atom\"");
    // pendingFind holds a tab number, which tabNumberOfIndex derives from the index; it is not the
    // bare index.
    EXPECT_EQ(window->state().pendingFind, tabNumberOfIndex(2));
    EXPECT_EQ(shownLines(), QStringList { "Atom (DC)" });
    clickTab(1);
    // The find tab came after the clicked one, so the indexes of the remaining tabs do not shift.
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror" }));
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
}

TEST_F(FindEntries, UnderTheFindTabSaveAndUndoStayOffAndNothingIsSavedByMovingOn)
{
    startWith({ { "Spider Tales", "Marvel", "" }, { "Spider Girl", "Marvel", "" }, { "Atom", "DC", "" } });
    typeInto("Rating", "Mint");
    // Leaves a row to undo, so that Undo being off below is due to the find tab and not to an
    // empty list.
    click("Save");
    find({ "Spider" });
    ASSERT_EQ(shownLines(), (QStringList { "Spider Girl (Marvel)", "Spider Tales (Marvel)" }));
    for (const char* name : { "Save", "EntrySave", "Undo", "EntryUndo" })
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : { "New", "Duplicate", "Delete", "EntryNew", "EntryDuplicate", "EntryDelete" })
        EXPECT_TRUE(enabled(name)) << name;

    QTest::mouseClick(control("Rating"), Qt::LeftButton); // a field taking the focus does not touch the entry
    EXPECT_FALSE(enabled("Save"));
    EXPECT_FALSE(window->shownEntry().recordChanged);
    clickRow(1);
    // Still only the row from the save before the search: moving to another row stored no new
    // version.
    EXPECT_EQ(window->undo().size(), 1u);
    EXPECT_EQ(currentLine(), "Spider Tales (Marvel)");
}

TEST_F(FindEntries, DeleteUnderTheFindTabTakesTheEntryOutOfTheResults)
{
    startWith({ { "Spider Tales", "Marvel", "" }, { "Spider Girl", "Marvel", "" }, { "Atom", "DC", "" } });
    find({ "Spider" });
    // Rows are sorted, so row 0 is "Spider Girl".
    clickRow(0);
    click("Delete");
    // Read back from the file, so the entry is gone from the catalogue and not only from the list.
    EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Atom", "Spider Tales" }));
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
    // The remaining result takes the place of the deleted entry in the buffer.
    EXPECT_EQ(buffer().text(cf::Title), "Spider Tales");
}

TEST_F(FindEntries, AnEntrySavedUnderTheFindTabStaysListedByItsLiveVersion)
{
    startWith({ { "Spider Tales", "Marvel", "" }, { "Atom", "DC", "" } });
    find({ "Spider" });
    // The answer has to be queued before the click that asks for a file.
    desktop.fileAnswers.push_back(path("cover.png"));
    click("AddButton"); // a picture chosen here saves the entry as a new version
    ASSERT_EQ(window->undo().size(), 1u);
    // The last undo row points at the version just stored, which the list and the state must both
    // refer to.
    const qint64 live = window->undo().back().pointer;
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
    // One row, so the new version replaces the old one in the results and is not listed beside it.
    ASSERT_EQ(window->lists().active().size(), 1u);
    EXPECT_EQ(window->lists().active()[0].pointer, live); // not the superseded version
    EXPECT_EQ(window->state().currentPointer, live);
}
