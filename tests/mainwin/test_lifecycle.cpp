// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_mainwindow_fixture.h"

#include "catalog/lifecycle.h"
#include "catalog/settings.h"
#include "support/sqlitecheck.h"
#include "values/daynumber.h"

#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QSet>

using namespace panelry;
using namespace panelry::test;

namespace {

// Drives a main window through first start, opening, Save As, New and failed opens, and checks the
// list, the tabs, the remembered path and the records on disk. A test lays its files in the
// fixture's folder and stores any remembered path before start(), because the choice of file is
// made there. Answers to file dialogs are queued in desktop.fileAnswers ahead of the action that
// asks, and what the user would have been told is read back from desktop.messages.
class Lifecycle : public MainWindowTest { };

// The window's state may hold a bare name such as Example.pnl while the stored setting is a full
// path, so expected values pass through here before they are compared with the setting.
QString absolute(const QString& p)
{
    return QFileInfo(p).absoluteFilePath();
}

} // namespace

TEST_F(Lifecycle, FirstStartWithoutExampleMakesNewfileWithOnlyItsPlaceholder)
{
    const QDateTime moment(QDate(2026, 12, 31), QTime(23, 59, 58, 120));
    // The clock is fixed before start(), which stamps the placeholder; the four expected stamps
    // can then be worked out from the same moment.
    app.now = [moment] { return moment; };
    start();
    EXPECT_EQ(window->state().catalogPath, "Newfile.pnl");
    const auto records = storedRecords(path("Newfile.pnl"));
    // A catalogue without entries still holds one record, the placeholder at position 1. It is not
    // an entry, so the list and the total below both show 0.
    ASSERT_EQ(records.size(), 1u);
    const CatalogRecord& placeholder = records[0].record;
    EXPECT_EQ(records[0].position, 1);
    // Walks the schema instead of naming fields, so a text field added later is covered as well.
    for (int field = 0; field < int(catalogSchema().fields.size()); ++field) {
        if (catalogSchema().fields[size_t(field)].type == FieldType::Text) {
            EXPECT_TRUE(placeholder.text(field).isEmpty()) << field;
        }
    }
    EXPECT_EQ(placeholder.number(cf::Deleted), 0);
    // Stamped with the moment it was made, changed then too.
    EXPECT_EQ(placeholder.number(cf::CreatedDate), today(moment));
    EXPECT_EQ(placeholder.number(cf::CreatedTime), panelry::now(moment));
    EXPECT_EQ(placeholder.number(cf::ChangedDate), today(moment));
    EXPECT_EQ(placeholder.number(cf::ChangedTime), panelry::now(moment));
    EXPECT_EQ(integrityOf(path("Newfile.pnl")), "ok");
    EXPECT_EQ(list()->model()->rowCount(), 0);
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "0");
    EXPECT_EQ(newFileNotices, 1);
    EXPECT_EQ(storedCatalogPath(app), absolute(path("Newfile.pnl")));
    EXPECT_TRUE(action("EntryNew")->isEnabled());
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Lifecycle, FirstStartWithExampleOpensAndRemembersIt)
{
    // Written out of title order, so that Atom coming first below shows the list was sorted and
    // not merely read in file order.
    writeCatalog(path("Example.pnl"), { { "Spider Tales", "Marvel", "Horror" }, { "Atom", "DC", "Adventure" } });
    start();
    EXPECT_EQ(window->state().catalogPath, "Example.pnl");
    EXPECT_EQ(newFileNotices, 0);
    EXPECT_FALSE(QFile::exists(path("Newfile.pnl")));
    EXPECT_EQ(storedCatalogPath(app), absolute(path("Example.pnl")));
    EXPECT_EQ(shownLines(), (QStringList { "Atom (DC)", "Spider Tales (Marvel)" }));
    EXPECT_EQ(window->windowTitle(), "Panelry - Example.pnl");
}

TEST_F(Lifecycle, RememberedFileIsOpenedWhereverItIs)
{
    QDir().mkpath(path("elsewhere"));
    const QString remembered = path("elsewhere/Mine.pnl");
    writeCatalog(remembered, { { "Hulk", "Marvel", "" } });
    // A decoy: were the remembered path ignored in favour of the example, "Wrong One" would be
    // listed.
    writeCatalog(path("Example.pnl"), { { "Wrong One", "", "" } });
    ASSERT_TRUE(storeCatalogPath(app, remembered).ok());
    start();
    EXPECT_EQ(window->state().catalogPath, remembered);
    EXPECT_EQ(shownLines(), QStringList { "Hulk (Marvel)" });
    EXPECT_EQ(newFileNotices, 0);
}

TEST_F(Lifecycle, OpeningPurgesDeletedAndUntitledRecordsFromTheFile)
{
    // One record for each reason to purge: marked deleted, no title, and a title of blanks only.
    // The untitled one carries the file's only category, so a tab made before the purge would show
    // up.
    writeCatalog(path("Example.pnl"),
        { { "Kept", "P", "" }, { "Gone", "P", "", 1 }, { "", "P", "Horror" }, { "   ", "", "" },
            { "Also Kept", "", "" } });
    start();
    EXPECT_EQ(shownLines(), (QStringList { "Also Kept ()", "Kept (P)" }));
    EXPECT_EQ(tabTexts(), QStringList { "ALL" }); // the untitled record's category never got a tab
    window->finish();
    const auto records = readCatalog(path("Example.pnl"));
    // The placeholder and the two kept entries. They stay in file order here, Kept before Also
    // Kept, although the list sorts them the other way round.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].title.isEmpty()); // the placeholder stays
    EXPECT_EQ(records[1].title, "Kept");
    EXPECT_EQ(records[2].title, "Also Kept");
}

TEST_F(Lifecycle, CategoryTabsFollowAllInSortedOrder)
{
    writeCatalog(path("Example.pnl"),
        { { "One", "", "Horror" }, { "Two", "", "Adventure" }, { "Three", "", "Horror" }, { "Four", "", "" } });
    start();
    // Horror is used twice and gets one tab; the entry without a category gets none but still
    // counts in the total of 4.
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Horror" }));
    EXPECT_EQ(sheet()->currentIndex(), 0);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "4");
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Four"); // the first line is shown
}

// Opening tells values apart by a size and a word of their bytes before it
// looks at the bytes themselves: values alike in those must stay apart.
TEST_F(Lifecycle, PublishersAndCategoriesAlikeInSizeAndEndingAreEachOffered)
{
    // Pairs that a shortcut in comparing could merge: one letter apart early on, apart only in
    // case, apart only in the last of eight letters, and one accented word spelled with a single
    // code point and with a combining mark.
    const QStringList publishers { "Marvel Comics", "Mirvel Comics", "DC", "Dc", "abc", "axc", "Kirby", "Kerby",
        "Eightchr", "Eightchx", "Caf\u00e9", "Cafe\u0301" };
    // The first two differ only by a trailing blank, so four spellings lead to three tabs beside
    // ALL.
    const QStringList categories { "Horror Tales Weekly", "Horror Tales Weekly ", "War Tales Weekly", "Humour" };
    std::vector<EntrySpec> entries;
    // Twelve publishers over four categories: index 5 gives "Title 05" with publisher "axc" and
    // category 5 % 4 = 1, the spelling with the blank.
    for (qsizetype i = 0; i < publishers.size(); ++i)
        entries.push_back({ QStringLiteral("Title %1").arg(i, 2, 10, QLatin1Char('0')), publishers[i],
            categories[i % categories.size()] });
    writeCatalog(path("Example.pnl"), entries);
    start();

    auto* artist = control<QComboBox>("Artist");
    QStringList offered;
    for (int i = 0; i < artist->count(); ++i)
        offered << artist->itemText(i);
    QStringList expected = publishers;
    // Sets leave the order of the offers open, but they would also hide a value offered twice; the
    // count on the next line rules that out.
    EXPECT_EQ(QSet<QString>(offered.begin(), offered.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_EQ(offered.size(), publishers.size());
    // A trailing blank never makes another category.
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror Tales Weekly", "Humour", "War Tales Weekly" }));
    EXPECT_EQ(shownLines().size(), publishers.size());
}

// Enough entries that opening hands them from the reading thread to the one
// that makes the lines in several pieces: every entry is listed once, in order,
// with its own line, and the dead ones among them are purged.
TEST_F(Lifecycle, ALargeCatalogueIsListedWholeAndInOrder)
{
    constexpr int Count = 4500;
    std::vector<EntrySpec> entries;
    QStringList expected;
    // Counting down writes the file in reverse title order, while prepend builds the expected
    // lines in ascending order. The zero padding makes text order match number order: "Issue
    // 00009" stands before "Issue 00010".
    for (int i = Count - 1; i >= 0; --i) {
        const QString title = QStringLiteral("Issue %1").arg(i, 5, 10, QLatin1Char('0'));
        const QString publisher = QStringLiteral("Press %1").arg(i % 37);
        // True for 999, 1999, 2999 and 3999, which leaves 4496 live entries.
        const bool dead = i % 1000 == 999;
        entries.push_back({ title, publisher, QStringLiteral("Shelf %1").arg(i % 3), dead ? 1 : 0 });
        if (!dead)
            expected.prepend(title + " (" + publisher + ")");
    }
    writeCatalog(path("Example.pnl"), entries);
    start();
    EXPECT_EQ(shownLines(), expected);
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Shelf 0", "Shelf 1", "Shelf 2" }));
    // Publishers repeat every 37 entries, so each dead entry shares its publisher with live ones
    // and the purge does not lower this count.
    EXPECT_EQ(control<QComboBox>("Artist")->count(), 37);
    window->finish();
    // The live entries and the placeholder: 4496 + 1 = 4497 records.
    EXPECT_EQ(readCatalog(path("Example.pnl")).size(), size_t(expected.size()) + 1);
}

TEST_F(Lifecycle, SaveAsSwitchesToTheCopyAndLeavesTheOriginal)
{
    writeCatalog(path("Example.pnl"), { { "Original", "P", "" } });
    start();
    desktop.fileAnswers.push_back(path("Copy.pnl"));
    action("FileSaveAs")->trigger();
    ASSERT_EQ(desktop.fileDialogs.size(), 1u);
    EXPECT_EQ(desktop.fileDialogs[0].title, "Save Panelry File As ...");
    EXPECT_EQ(desktop.fileDialogs[0].filter, "Panelry|*.pnl|ALL|*.*");
    EXPECT_EQ(window->state().catalogPath, path("Copy.pnl"));
    EXPECT_EQ(window->windowTitle(), "Panelry - Copy.pnl");
    EXPECT_EQ(window->windowFilePath(), path("Copy.pnl"));
    EXPECT_EQ(storedCatalogPath(app), absolute(path("Copy.pnl")));

    // A later save goes to the copy only.
    typeInto("Title", "Changed");
    action("EntrySave")->trigger();
    window->finish();
    const auto copy = readCatalog(path("Copy.pnl"));
    const auto original = readCatalog(path("Example.pnl"));
    ASSERT_EQ(original.size(), 2u);
    EXPECT_EQ(original[1].title, "Original");
    EXPECT_EQ(original[1].deleted, 0);
    // The copy had two records and now has three: saving a changed entry adds a record at the end
    // instead of writing over the old one in place. The original still counts two.
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[2].title, "Changed");
}

TEST_F(Lifecycle, FailedSaveAsCopyStaysWithTheFileTheUserHad)
{
    writeCatalog(path("Example.pnl"), { { "Original", "P", "" } });
    start();
    // The folders in this path are never made, so the copy cannot be created.
    desktop.fileAnswers.push_back(path("no/such/folder/Copy.pnl"));
    action("FileSaveAs")->trigger();
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_EQ(desktop.messages.back().caption, "Can't Copy Panelry");
    EXPECT_EQ(window->state().catalogPath, "Example.pnl");
    EXPECT_EQ(shownLines(), QStringList { "Original (P)" });
    // The list alone could be left over from before the failure; the catalogue must also still be
    // open for work to go on.
    EXPECT_TRUE(window->app().catalog.isOpen());
}

TEST_F(Lifecycle, NewAndOpenAskWithTheirTitlesAndCancelChangesNothing)
{
    writeCatalog(path("Example.pnl"), { { "Original", "P", "" } });
    writeCatalog(path("Other.pnl"), { { "Other", "Q", "Crime" } });
    start();
    // With nothing queued in fileAnswers a dialog comes back cancelled.
    action("FileNew")->trigger(); // cancelled
    action("FileOpen")->trigger(); // cancelled
    ASSERT_EQ(desktop.fileDialogs.size(), 2u);
    EXPECT_EQ(desktop.fileDialogs[0].title, "Create a New Panelry File");
    EXPECT_EQ(desktop.fileDialogs[1].title, "Open a Different Panelry File");
    EXPECT_EQ(desktop.fileDialogs[1].startPath, "Example.pnl");
    EXPECT_EQ(shownLines(), QStringList { "Original (P)" });

    desktop.fileAnswers.push_back(path("Other.pnl"));
    action("FileOpen")->trigger();
    EXPECT_EQ(shownLines(), QStringList { "Other (Q)" });
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Crime" }));

    desktop.fileAnswers.push_back(path("Fresh.pnl"));
    action("FileNew")->trigger();
    EXPECT_EQ(shownLines(), QStringList {});
    EXPECT_EQ(tabTexts(), QStringList { "ALL" });
    // A new file holds its placeholder and nothing else.
    EXPECT_EQ(readCatalog(path("Fresh.pnl")).size(), 1u);
    EXPECT_EQ(storedCatalogPath(app), absolute(path("Fresh.pnl")));
}

TEST_F(Lifecycle, AFileThatCannotBeOpenedIsNamedAndWritesAreRefused)
{
    struct Case {
        const char* what;
        // Puts the file into the state under test; for the missing case it does nothing, so the
        // path leads nowhere.
        std::function<void(const QString&)> prepare;
        const char* reason;
    } cases[] = {
        { "missing", [](const QString&) {}, "does not exist" },
        { "not a catalogue",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("just some text, no catalogue");
            },
            "not a Panelry catalogue" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file, for example not_a_catalogue.pnl.
        const QString file = path(QString::fromLatin1(c.what).replace(' ', '_') + ".pnl");
        c.prepare(file);
        ASSERT_TRUE(storeCatalogPath(app, file).ok());
        // Cleared so that messages[0] below belongs to this start and not to the case before.
        desktop.messages.clear();
        start();
        ASSERT_FALSE(desktop.messages.empty());
        EXPECT_TRUE(desktop.messages[0].text.contains(absolute(file))) << desktop.messages[0].text.toStdString();
        EXPECT_TRUE(desktop.messages[0].text.contains(QString::fromLatin1(c.reason)));
        EXPECT_EQ(list()->model()->rowCount(), 0);

        desktop.messages.clear();
        // With no catalogue open, New must answer with one message and not begin an entry.
        action("EntryNew")->trigger();
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].caption, "No Catalogue File");
        window->finish();
        window.reset();
    }
}

TEST_F(Lifecycle, AFileLockedByAnotherWriterIsReportedAndLeftAlone)
{
    writeCatalog(path("Example.pnl"), { { "Locked Away", "P", "" } });
    CatalogFile other; // another program holding the file for writing
    other.setName(path("Example.pnl"));
    // Opened before start() and kept open throughout it, so the window meets the lock while
    // opening.
    ASSERT_TRUE(other.open().ok());
    ASSERT_TRUE(storeCatalogPath(app, path("Example.pnl")).ok());
    start();
    ASSERT_FALSE(desktop.messages.empty());
    EXPECT_TRUE(desktop.messages[0].text.contains("another program is using it"));
    EXPECT_EQ(list()->model()->rowCount(), 0);
    other.close();
    // The placeholder and the one entry, as written: the refused open neither added nor removed a
    // record.
    EXPECT_EQ(readCatalog(path("Example.pnl")).size(), 2u);
}

TEST_F(Lifecycle, EveryOpenEmptiesTheUndoList)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" }, { "Beta", "P", "" } });
    start();
    clickRow(1);
    typeInto("Rating", "Second");
    action("EntrySave")->trigger(); // a save that could be undone ...
    ASSERT_TRUE(action("EntryUndo")->isEnabled());
    // Reopens the same file directly, without a dialog, so the undo list is emptied by the opening
    // itself and not by a change of file.
    window->files().openCatalog(); // ... until the file is opened again
    EXPECT_TRUE(window->undo().empty());
    EXPECT_FALSE(action("EntryUndo")->isEnabled());
    EXPECT_FALSE(control("Undo")->isEnabled());
}

TEST(CatalogCaption, NamesTheFileWithoutItsFolderNorTrailingBlanks)
{
    // The blanks after the extension go too; the next line has neither folder nor extension and
    // comes through whole.
    EXPECT_EQ(catalogCaption("/home/me/Comics/x.pnl  "), "Panelry - x.pnl");
    EXPECT_EQ(catalogCaption("a"), "Panelry - a");
}
