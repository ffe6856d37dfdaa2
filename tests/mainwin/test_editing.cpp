// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the shown entry through the window: New, Duplicate, Save, Delete and
// Undo, what the list, the file and the record buffer hold afterwards, and what
// happens when the file refuses a write.
#include "test_editing_fixture.h"

#include "mainwin/browse.h"
#include "mainwin/catalogcommands.h"
#include "mainwin/mainwindowdef.h"
#include "mainwin/viewgraphic.h"

#include <QLabel>
#include <set>

using namespace panelry;
using namespace panelry::test;

namespace {

// Drives the main window by clicks and typing, then checks that the list rows, the record buffer,
// the undo rows and the records in the catalogue file agree. Saving an existing entry appends a
// new version and makes the old one not live, and undo reverses that, so the checks ask which
// records are live as well as how many there are. The refusal tests set up entries, hold a
// FileFault on the file while one command runs, and then clear it and carry on in the same window
// to show that nothing was left half done.
class EntryEdits : public EditingTest {
protected:
    // Every live entry of the file has exactly one row in AllQueue, and no row
    // stands for a record that is not live.
    void expectListMatchesFile()
    {
        // Multisets keep repeats, so an entry listed twice fails the comparison where plain sets
        // would hide it.
        std::multiset<qint64> rows;
        for (const ListRow& row : window->lists().all().rows())
            rows.insert(row.pointer);
        std::multiset<qint64> live;
        const auto records = storedRecords(catalogPath());
        // Record 0 is the file's placeholder and has no row, so counting starts at 1.
        for (size_t i = 1; i < records.size(); ++i)
            if (records[i].live())
                live.insert(records[i].position);
        EXPECT_EQ(rows, live);
    }
    // Gives each case of a looped test a fresh window and file. The old window is finished and
    // destroyed before its files are removed, and the ini goes too, so that no setting carries
    // over. Messages are cleared because the cases count them from zero.
    void restart(const std::vector<EntrySpec>& entries)
    {
        // A test that has not started a window yet has nothing to finish.
        if (window)
            window->finish();
        window.reset();
        QFile::remove(catalogPath());
        QFile::remove(path("config/Panelry.ini"));
        desktop.messages.clear();
        startWith(entries);
    }
};

} // namespace

TEST_F(EntryEdits, BlankTitleSaveOfANewEntryDiscardsItAndUndoReturnsToTheShownEntry)
{
    startWith({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
    // Rows count from 0, so this shows Beta, the entry that Undo has to return to at the end.
    clickRow(1);
    click("New");
    // The pending entry has a row of its own, with an empty line, until it is saved or discarded.
    ASSERT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)", "" }));
    typeInto("Title", "   "); // blanks only count as blank
    click("Save");
    EXPECT_EQ(window->shownEntry().pendingAdd, 0);
    // Discarding the new entry still leaves one undo row, of the kind NewEntry, which lets Undo go
    // back to the entry shown before New.
    ASSERT_EQ(window->undo().size(), 1u);
    EXPECT_EQ(window->undo().back().action, UndoRow::NewEntry);
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)" }));
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "2");
    EXPECT_EQ(storedRecords(catalogPath()).size(), 3u); // placeholder, Alpha, Beta
    // The fields show the entry of the row the list now selects, not the discarded one.
    EXPECT_EQ(buffer().text(cf::TitleKey), currentLine());

    click("Undo");
    EXPECT_TRUE(window->undo().empty());
    EXPECT_FALSE(enabled("Undo"));
    EXPECT_EQ(currentLine(), "Beta (P)");
    EXPECT_EQ(fieldText("Title"), "Beta");
}

TEST_F(EntryEdits, NewEntryStartsInTheShownCategoryOnlyUnderACategoryTab)
{
    startWith({ { "Ant", "", "Horror" }, { "Bob", "", "" } });
    // Tab 0 is ALL and Horror is the only category in use, so it is tab 1.
    clickTab(1);
    click("New");
    EXPECT_EQ(buffer().text(cf::Category), "Horror");
    EXPECT_EQ(fieldText("Category"), "Horror"); // before anything is typed
    typeInto("Title", "Brand");
    click("Save");
    // Bob has no category and stays out of this tab. Brand appears because it took over Horror
    // from the tab.
    EXPECT_EQ(shownLines(), (QStringList { "Ant ()", "Brand ()" }));
    EXPECT_EQ(currentLine(), "Brand ()");
    const auto records = storedRecords(catalogPath());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().record.text(cf::Title), "Brand");
    EXPECT_EQ(records.back().record.text(cf::Category), "Horror");
    EXPECT_TRUE(records.back().live());

    clickTab(0);
    click("New");
    EXPECT_EQ(buffer().text(cf::Category), "");
    click("Delete"); // discards it

    // The find tab's text is no category.
    find({ "Ant" });
    // After a find, currentText holds the find's label instead of a category. This makes sure that
    // state is reached before New is asked not to copy it.
    ASSERT_EQ(window->state().currentText, "Has \"Ant\"");
    click("New");
    EXPECT_EQ(buffer().text(cf::Category), "");
}

TEST_F(EntryEdits, SaveOfAnUntouchedValueMakesAVersionAndUndoBringsTheOldOneBack)
{
    startWith({ { "Alpha", "P", "" }, { "Beta", "P", "" }, { "Gamma", "P", "" } });
    clickRow(1);
    const qint64 before = window->state().currentPointer;
    // The click alone marks the entry as touched. Save must then make a version even though no
    // value differs.
    QTest::mouseClick(control("Rating"), Qt::LeftButton); // touched, nothing typed
    click("Save");
    ASSERT_EQ(window->undo().size(), 1u);
    const UndoRow row = window->undo().back();
    EXPECT_EQ(row.action, UndoRow::Save);
    EXPECT_EQ(row.oldPointer, before);
    EXPECT_NE(row.pointer, before);
    EXPECT_EQ(window->state().currentPointer, row.pointer);
    EXPECT_EQ(currentLine(), "Beta (P)");
    EXPECT_EQ(rowsWithLine("Beta (P)"), 1);
    auto records = storedRecords(catalogPath());
    // Five records: the placeholder, the three entries and the new version of Beta at the end.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records.back().position, row.pointer);
    EXPECT_TRUE(records.back().live());
    // Index 2 is the first Beta, after the placeholder and Alpha. It stays in the file, no longer
    // live, and that is what Undo relies on.
    EXPECT_FALSE(records[2].live()); // the version it replaced

    clickRow(2); // elsewhere, so Undo has to find the line again
    click("Undo");
    EXPECT_EQ(currentLine(), "Beta (P)");
    // Undo returns to the old position in the file instead of writing a third version.
    EXPECT_EQ(window->state().currentPointer, before);
    EXPECT_EQ(rowsWithLine("Beta (P)"), 1);
    EXPECT_FALSE(enabled("EntryUndo"));
    records = storedRecords(catalogPath());
    EXPECT_TRUE(records[2].live());
    // The undone version stays in the file too; the two have swapped which one is live.
    EXPECT_FALSE(records.back().live());
    expectListMatchesFile();
}

TEST_F(EntryEdits, DeleteThenUndoBringsBackTheRowTheCategoryTabAndThePublisher)
{
    startWith({ { "Alpha", "P", "Adventure" }, { "Zed", "Solo Press", "Horror" } });
    // The tabs are ALL, Adventure and Horror, so index 2 is Horror.
    clickTab(2);
    ASSERT_EQ(shownLines(), QStringList { "Zed (Solo Press)" });
    click("Delete"); // Horror's last entry: its tab goes, the list shows ALL
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure" }));
    EXPECT_EQ(shownLines(), QStringList { "Alpha (P)" });
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "1");
    EXPECT_EQ(liveTitles(catalogPath()), QStringList { "Alpha" });

    click("Undo");
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Horror" }));
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Zed (Solo Press)" }));
    EXPECT_EQ(currentLine(), "Zed (Solo Press)");
    EXPECT_EQ(fieldText("Title"), "Zed");
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "2");
    // findText gives -1 for a text that is not in the list, so 0 or more means the category can be
    // chosen again. The publisher is looked up the same way in the control named Artist.
    EXPECT_GE(control<QComboBox>("Category")->findText("Horror"), 0);
    EXPECT_GE(control<QComboBox>("Artist")->findText("Solo Press"), 0);
    EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Alpha", "Zed" }));
}

TEST_F(EntryEdits, ThreeRenamesUndoneLeaveTheFirstVersionLiveAndTheOthersFlaggedUntilTheNextOpen)
{
    startWith({ { "Alpha", "P", "" }, { "Mid", "P", "" } });
    clickRow(0);
    // The titles are picked so that the row moves: Beta sorts before Mid, Omega and Zulu after it.
    // The selection has to follow the entry, not stay on a row number.
    const struct {
        const char* title;
        QStringList lines;
    } saves[] = {
        { "Beta", { "Beta (P)", "Mid (P)" } },
        { "Omega", { "Mid (P)", "Omega (P)" } },
        { "Zulu", { "Mid (P)", "Zulu (P)" } },
    };
    for (const auto& s : saves) {
        typeInto("Title", QString::fromLatin1(s.title));
        click("Save");
        EXPECT_EQ(shownLines(), s.lines) << s.title;
        EXPECT_EQ(currentLine(), QString::fromLatin1(s.title) + " (P)");
    }
    // Undo takes the newest save first: Zulu goes back to Omega, then to Beta, then to Alpha.
    const QStringList afterUndo[]
        = { { "Mid (P)", "Omega (P)" }, { "Beta (P)", "Mid (P)" }, { "Alpha (P)", "Mid (P)" } };
    const char* selected[] = { "Omega (P)", "Beta (P)", "Alpha (P)" };
    for (int i = 0; i < 3; ++i) {
        click("Undo");
        EXPECT_EQ(shownLines(), afterUndo[i]) << i;
        EXPECT_EQ(currentLine(), selected[i]) << i;
    }
    EXPECT_EQ(fieldText("Title"), "Alpha");
    EXPECT_FALSE(enabled("Undo"));
    auto records = storedRecords(catalogPath());
    // The placeholder, Alpha and Mid make three, and each of the three saves appended one more.
    // Undo removes none of them.
    ASSERT_EQ(records.size(), 6u);
    QStringList flagged;
    // The versions made by the saves start at index 3 and stand in the order they were saved.
    for (size_t i = 3; i < records.size(); ++i)
        if (!records[i].live())
            flagged << records[i].record.text(cf::Title);
    EXPECT_EQ(flagged, (QStringList { "Beta", "Omega", "Zulu" }));
    EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Alpha", "Mid" }));

    window->files().openCatalog(); // the next open purges them
    records = storedRecords(catalogPath());
    // Just the placeholder, Alpha and Mid are left once the flagged versions are gone.
    EXPECT_EQ(records.size(), 3u);
    EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Alpha", "Mid" }));
}

TEST_F(EntryEdits, DuplicateCopiesUnsavedEditsAndKeepsOnlyTheMenuItemsOn)
{
    startWith({ { "Alpha", "P", "Horror" } });
    typeInto("Rating", "Mint");
    click("Duplicate");
    // pendingAdd holds the file position of the record being added, as the comparison with
    // records[2] shows; 0 means that no add is under way.
    const qint64 pending = window->shownEntry().pendingAdd;
    ASSERT_NE(pending, 0);
    EXPECT_TRUE(enabled("EntryNew"));
    EXPECT_TRUE(enabled("EntryDuplicate"));
    // The buttons go off while the menu items of the same commands stay on.
    EXPECT_FALSE(control("New")->isEnabled());
    EXPECT_FALSE(control("Duplicate")->isEnabled());
    EXPECT_TRUE(enabled("Undo"));
    // The duplicate's row stays blank until it is saved, although its record already carries the
    // title Alpha.
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "" }));
    const auto records = storedRecords(catalogPath());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].position, pending);
    EXPECT_FALSE(records[2].live()); // pending until saved
    EXPECT_EQ(records[2].record.text(cf::Title), "Alpha");
    // Mint was typed but not saved, so the copy must come from the record buffer and not from the
    // stored original.
    EXPECT_EQ(records[2].record.text(cf::Rating), "Mint");
    EXPECT_EQ(records[2].record.text(cf::Category), "Horror");
    EXPECT_EQ(records[1].record.text(cf::Rating), ""); // the original was not saved

    typeInto("Title", "Alpha Copy");
    click("Save");
    EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Alpha Copy (P)" }));
    EXPECT_TRUE(control("New")->isEnabled());
    EXPECT_TRUE(control("Duplicate")->isEnabled());
    expectListMatchesFile();
}

TEST_F(EntryEdits, ChoosingAnotherRowSavesTheTouchedEntryThenShowsTheChosenOne)
{
    startWith({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
    clickRow(0);
    typeInto("Title", "Zeta"); // moves past Beta once saved
    // The click is on Beta at row 1. Saving Zeta first moves Beta up to row 0, so keeping the
    // number 1 would show Zeta instead of the entry that was chosen.
    clickRow(1);
    EXPECT_EQ(shownLines(), (QStringList { "Beta (P)", "Zeta (P)" }));
    EXPECT_EQ(currentLine(), "Beta (P)");
    EXPECT_EQ(fieldText("Title"), "Beta");
    // The save made by changing rows leaves an undo row just as the Save button does.
    EXPECT_EQ(window->undo().size(), 1u);
    EXPECT_FALSE(enabled("Save"));
    EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Beta", "Zeta" }));
    expectListMatchesFile();
}

// A refused write is reported, and the list, the file and the record buffer stay
// as they were: no row without a live record, no live record without its row, and
// what the user typed is still in the fields.
TEST_F(EntryEdits, RefusedAddOfANewEntryLeavesTheShownEntryAlone)
{
    for (const char* command : { "New", "Duplicate" }) {
        SCOPED_TRACE(command);
        restart({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
        // Beta is selected so that the later checks can tell the shown entry from the first one.
        clickRow(1);
        // The lock comes after restart and the row click, so that it meets the add alone and not
        // the setup. It is held until clear.
        auto fault = FileFault::holdReadLock(catalogPath());
        ASSERT_TRUE(fault->ok());
        click(command);
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].caption, "Can't Add Comic");
        EXPECT_EQ(window->shownEntry().pendingAdd, 0);
        EXPECT_TRUE(window->undo().empty());
        EXPECT_TRUE(control("New")->isEnabled());
        EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)" }));
        // The buffer still is the shown entry, so a later save cannot write a blank over it.
        EXPECT_EQ(buffer(), window->currentRecord());
        EXPECT_EQ(buffer().text(cf::Title), "Beta");
        fault->clear();
        // The edit touches Beta and choosing the other row saves it. Had the refused add left a
        // blank record in the buffer, Beta's title would be lost here.
        typeInto("Rating", "Fine");
        clickRow(0);
        EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Alpha", "Beta" }));
        expectListMatchesFile();
    }
}

TEST_F(EntryEdits, RefusedSaveKeepsTheTypedValuesAndTheStoredVersion)
{
    const struct {
        const char* what;
        // A case makes its fault from the path only when it runs, since restart has to rebuild the
        // file first.
        std::function<std::unique_ptr<FileFault>(const QString&)> fault;
    } cases[] = {
        { "another program reading the file", [](const QString& p) { return FileFault::holdReadLock(p); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
        // Alpha is the entry shown after a start, so no row needs to be clicked.
        typeInto("Rating", "Mint");
        auto fault = c.fault(catalogPath());
        ASSERT_TRUE(fault->ok());
        click("Save");
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_TRUE(window->undo().empty());
        EXPECT_EQ(buffer().text(cf::Rating), "Mint");
        EXPECT_EQ(fieldText("Rating"), "Mint");
        // One row, neither gone nor doubled: the list must not change before the file has accepted
        // the write.
        EXPECT_EQ(rowsWithLine("Alpha (P)"), 1);
        EXPECT_EQ(currentLine(), "Alpha (P)");
        fault->clear();
        const auto records = storedRecords(catalogPath());
        // Still the placeholder and two entries, so the refused save left no extra version behind.
        ASSERT_EQ(records.size(), 3u);
        EXPECT_TRUE(records[1].live());
        EXPECT_EQ(records[1].record.text(cf::Rating), "");
        expectListMatchesFile();
        // Once the file takes writes again, Save stores what was typed.
        click("Save");
        // The count stays at the one message from the refused try, so the second save reported
        // nothing.
        EXPECT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(storedRecords(catalogPath()).back().record.text(cf::Rating), "Mint");
        expectListMatchesFile();
    }
}

TEST_F(EntryEdits, RefusedDeleteKeepsTheEntryListedAndLive)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<FileFault>(const QString&)> fault;
    } cases[] = {
        { "another program reading the file", [](const QString& p) { return FileFault::holdReadLock(p); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
        auto fault = c.fault(catalogPath());
        ASSERT_TRUE(fault->ok());
        click("Delete");
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].caption, "Can't Delete Comic");
        // An undo row for a delete that never happened would offer to bring back an entry that is
        // still there.
        EXPECT_TRUE(window->undo().empty());
        EXPECT_FALSE(enabled("Undo"));
        EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)" }));
        EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "2");
        fault->clear();
        EXPECT_EQ(liveTitles(catalogPath()), (QStringList { "Alpha", "Beta" }));
        expectListMatchesFile();
    }
}

TEST_F(EntryEdits, RefusedUndoKeepsItsRowForTheNextTry)
{
    const struct {
        const char* what;
        const char* command;
        QStringList linesBefore; // what the list shows once the command ran
        QStringList liveBefore;
    } cases[] = {
        { "undo of a save", "Save", { "Alpha (P)", "Beta (P)" }, { "Alpha", "Beta" } },
        { "undo of a delete", "Delete", { "Beta (P)" }, { "Beta" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart({ { "Alpha", "P", "" }, { "Beta", "P", "" } });
        // Both cases start from a typed rating: Save stores it as a new version, while Delete
        // comes while it is still unsaved.
        typeInto("Rating", "Mint");
        click(c.command);
        // One row in both cases, so deleting a touched entry does not add a separate row for a
        // save.
        ASSERT_EQ(window->undo().size(), 1u);
        auto fault = FileFault::holdReadLock(catalogPath());
        ASSERT_TRUE(fault->ok());
        click("Undo");
        EXPECT_FALSE(desktop.messages.empty());
        // The row may be dropped only after the file has taken the change; otherwise the second
        // try below would have nothing to undo.
        EXPECT_EQ(window->undo().size(), 1u);
        EXPECT_TRUE(enabled("Undo"));
        EXPECT_EQ(shownLines(), c.linesBefore);
        fault->clear();
        EXPECT_EQ(liveTitles(catalogPath()), c.liveBefore);
        expectListMatchesFile();

        // Emptied so that the next check covers the second try alone.
        desktop.messages.clear();
        click("Undo");
        EXPECT_TRUE(desktop.messages.empty());
        EXPECT_TRUE(window->undo().empty());
        EXPECT_EQ(shownLines(), (QStringList { "Alpha (P)", "Beta (P)" }));
        EXPECT_EQ(currentLine(), "Alpha (P)");
        // The rating is blank in both cases: undoing the save returns to the version before Mint,
        // and undoing the delete does not bring back the unsaved typing.
        EXPECT_EQ(fieldText("Rating"), "");
        expectListMatchesFile();
    }
}

// What a field shows once completed is what the file keeps: an entry takes no
// more characters than its field stores, and says so with a beep.
TEST_F(EntryEdits, EveryEditFieldTakesOnlyWhatItsFieldStores)
{
    startWith({ { "Alpha", "P", "" } });
    QString typed;
    // Gives 110 characters running from a to z over and over, so a text cut at the wrong place
    // shows in the comparison.
    for (int i = 0; i < 110; ++i)
        typed += QChar(u'a' + i % 26);
    std::vector<std::pair<const EditFieldDef*, QString>> shown;
    for (const EditFieldDef& def : editFields()) {
        // Fields of another type than Text are left out, and so are those with the picture d2.
        if (catalogSchema().fields[size_t(def.field)].type != FieldType::Text || def.picture == "d2")
            continue;
        const QByteArray name = def.name.toLatin1();
        if (def.combo)
            typeIntoCombo(name.constData(), typed);
        else
            typeInto(name.constData(), typed);
        // Keeps what the field shows now, to be compared with the stored record after Save, so no
        // field width has to be repeated here. The kept pointer needs the table from editFields()
        // to outlive the loop.
        shown.emplace_back(&def, fieldText(name.constData()));
    }
    // The typing above may have beeped already, so the beeps are counted from here.
    const int beepsBefore = desktop.beeps;
    auto* lentTo = control<QLineEdit>("LentTo");
    QTest::mouseClick(lentTo, Qt::LeftButton);
    lentTo->selectAll();
    QTest::keyClicks(lentTo, typed.left(60));
    // LentTo holds 50 characters, so of the 60 typed the last 10 are refused.
    EXPECT_EQ(lentTo->text(), typed.left(50));
    EXPECT_EQ(desktop.beeps - beepsBefore, 10); // one for each character refused
    QTest::keyClick(lentTo, Qt::Key_Return);

    click("Save");
    const CatalogRecord saved = storedRecords(catalogPath()).back().record;
    for (const auto& [def, text] : shown)
        EXPECT_EQ(saved.text(def->field), text) << def->name.toStdString();
    EXPECT_EQ(saved.text(cf::LentTo), typed.left(50));
}

TEST_F(EntryEdits, PicturePathsBeyondTheFieldAreKeptRelativeOrRefused)
{
    // The catalogue lives in a folder of its own, not the working folder.
    startInFolder("shelf", { { "Alpha", "P", "" } });
    const QString dir = QFileInfo(catalogPath()).absolutePath();
    const DialogUnits& du = window->built().units;
    // The image is made 40 by 30 dialog units large in pixels, which is why iWidth and iHeight
    // come out as 40 and 30 at the end.
    QImage cover(du.toPixelsX(40), du.toPixelsY(30), QImage::Format_RGB32);
    cover.fill(Qt::green);

    // 52 + 1 + 50 = 103 characters, and 113 with "/cover.png", so the relative path stays within
    // the field's 120.
    const QString nested = QString(52, u'c') + "/" + QString(50, u'd');
    ASSERT_TRUE(QDir(dir).mkpath(nested));
    const QString deepCover = dir + "/" + nested + "/cover.png";
    ASSERT_TRUE(cover.save(deepCover));
    // The full length depends on where the temporary folder lies, so the test checks that this
    // path really is over the limit.
    ASSERT_GT(deepCover.size(), 120);
    // The slash and ".png" take 5 characters. With a folder path of 40 the name gets 75 letters,
    // and 40 + 1 + 75 + 4 = 120.
    const QString exact = dir + "/" + QString(120 - dir.size() - 5, u'e') + ".png";
    ASSERT_EQ(exact.size(), 120);
    // The file name alone has 134 characters, so leaving out the folder does not help.
    const QString tooLong = dir + "/" + QString(130, u'f') + ".png";

    const struct {
        const char* what;
        QString chosen;
        QString stored; // empty: refused
    } cases[] = {
        { "short", dir + "/cover.png", dir + "/cover.png" },
        { "exactly 120", exact, exact },
        { "long, relative fits", deepCover, nested + "/cover.png" },
        { "long, relative too long", tooLong, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.messages.clear();
        const size_t undoRows = window->undo().size();
        const QString before = buffer().text(cf::GraphicFile);
        // Queues the path that the scripted desktop returns when AddButton asks for a file.
        desktop.fileAnswers.push_back(c.chosen);
        click("AddButton");
        if (c.stored.isEmpty()) {
            ASSERT_EQ(desktop.messages.size(), 1u);
            EXPECT_TRUE(desktop.messages[0].text.contains("too long", Qt::CaseInsensitive))
                << desktop.messages[0].text.toStdString();
            EXPECT_EQ(buffer().text(cf::GraphicFile), before);
            EXPECT_EQ(window->undo().size(), undoRows); // nothing saved
        } else {
            EXPECT_TRUE(desktop.messages.empty());
            EXPECT_EQ(buffer().text(cf::GraphicFile), c.stored);
            // AddButton saves by itself: the path is in the file without a click on Save, and one
            // undo row is added for it.
            EXPECT_EQ(storedRecords(catalogPath()).back().record.text(cf::GraphicFile), c.stored);
            EXPECT_EQ(window->undo().size(), undoRows + 1);
        }
    }
    // The relative path is looked up in the catalogue's folder, not the working folder.
    desktop.fileAnswers.push_back(deepCover);
    click("AddButton");
    ASSERT_EQ(buffer().text(cf::GraphicFile), nested + "/cover.png");
    EXPECT_EQ(window->state().iWidth, 40);
    EXPECT_EQ(window->state().iHeight, 30);
}

TEST_F(EntryEdits, TheViewerFindsAPictureKeptRelativeToTheCatalogue)
{
    startInFolder("shelf", { { "Alpha", "P", "" } });
    const QString dir = QFileInfo(catalogPath()).absolutePath();
    // The relative path has 58 + 1 + 50 + 10 = 119 characters, just within 120. With the folder
    // and a slash in front it passes the limit, so the relative form has to be the one stored.
    const QString nested = QString(58, u'c') + "/" + QString(50, u'd');
    ASSERT_TRUE(QDir(dir).mkpath(nested));
    const DialogUnits& du = window->built().units;
    // 200 by 150 dialog units in pixels, matching the numbers given to forPicture below.
    QImage cover(du.toPixelsX(200), du.toPixelsY(150), QImage::Format_RGB32);
    cover.fill(Qt::green);
    ASSERT_TRUE(cover.save(dir + "/" + nested + "/cover.png"));
    desktop.fileAnswers.push_back(dir + "/" + nested + "/cover.png");
    click("AddButton");
    ASSERT_EQ(buffer().text(cf::GraphicFile), nested + "/cover.png");

    GraphicDialog viewer(window->app());
    // The viewer can arrive at this layout only if it finds the file and reads its size, so equal
    // sizes show that the relative path was resolved.
    const GraphicLayout expected = GraphicLayout::forPicture(200, 150);
    EXPECT_EQ(viewer.layout().width, expected.width);
    EXPECT_EQ(viewer.layout().height, expected.height);
}
