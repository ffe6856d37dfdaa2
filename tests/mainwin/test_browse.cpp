// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_mainwindow_fixture.h"

#include "mainwin/browse.h"
#include "mainwin/browsemodel.h"
#include "mainwin/findcommand.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <sqlite3.h>

using namespace panelry;
using namespace panelry::test;

namespace {

// These tests run a real window over a catalogue file. Each one writes the file, calls start(),
// then clicks rows, tabs or buttons and compares the listed lines, the window state and the record
// buffer. The entries have to be in the file before start(), which lists them, while pictures only
// have to exist when their row is chosen. A line shows the title and then the publisher in
// parentheses, so an entry without a publisher ends in "()".
class Browse : public MainWindowTest { };

} // namespace

TEST(PictureFit, EachSideIsCappedOnItsOwn)
{
    // Width stops at 80 and height at 100, and neither cap changes the other side, so proportions
    // are not kept: 300x50 becomes 80x50 rather than 80x13. Sizes already within both caps come
    // back unchanged, and 81x101 loses one unit each way.
    const std::pair<QSize, QSize> cases[] = {
        { { 300, 50 }, { 80, 50 } },
        { { 40, 30 }, { 40, 30 } },
        { { 80, 100 }, { 80, 100 } },
        { { 81, 101 }, { 80, 100 } },
        { { 10, 400 }, { 10, 100 } },
    };
    for (const auto& [natural, fitted] : cases)
        EXPECT_EQ(fittedPictureSize(natural), fitted) << natural.width() << "x" << natural.height();
}

TEST_F(Browse, AWidePictureIsShownEightyUnitsWide)
{
    writeCatalog(
        path("Example.pnl"), { { "Wide", "", "", 0, path("wide.png") }, { "Small", "", "", 0, path("small.png") } });
    start();
    // Pixel sizes depend on the units of the built window, so the pictures can only be made after
    // start(), although the catalogue already names their paths.
    const DialogUnits& du = window->built().units;
    QImage wide(du.toPixelsX(300), du.toPixelsY(50), QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(path("wide.png")));
    QImage small(du.toPixelsX(40), du.toPixelsY(30), QImage::Format_RGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(path("small.png")));

    clickRow(1); // "Wide ()" sorts after "Small ()"
    ASSERT_EQ(window->app().catalog.buffer().text(cf::Title), "Wide");
    EXPECT_EQ(window->state().iWidth, 80);
    EXPECT_EQ(window->state().iHeight, 50);
    // The state holds dialog units and the control holds pixels, so the same 80 by 50 has to be
    // converted before it can be compared.
    EXPECT_EQ(control("Image")->size(), QSize(du.toPixelsX(80), du.toPixelsY(50)));

    clickRow(0);
    EXPECT_EQ(window->state().iWidth, 40);
    EXPECT_EQ(window->state().iHeight, 30);
}

TEST_F(Browse, LetterButtonsJumpToTheFirstLineAtOrAfterTheLetter)
{
    // Each case is an order of lines in which the wanted letter is missing, accented or in lower
    // case. Without any line at or after the letter the last one is taken, as with "99 Problems".
    // For M the first line at or after it is "nova", which sorts before "Nth Man" because case is
    // ignored and 'o' comes before 't'.
    struct Case {
        const char* what;
        std::vector<EntrySpec> entries;
        const char* button;
        const char* expected;
    } cases[] = {
        { "digits only", { { "1 Hundred" }, { "2000 AD" }, { "99 Problems" } }, "A", "99 Problems ()" },
        { "M when only N", { { "Alpha" }, { "nova" }, { "Nth Man" }, { "Spawn" } }, "M", "nova ()" },
        { "an accented initial files under its letter", { { "Alpha" }, { "Édition" }, { "Fury" } }, "E",
            "Édition ()" },
        { "past an accented initial", { { "Alpha" }, { "Édition" }, { "Fury" } }, "F", "Fury ()" },
        { "lower case counts", { { "alpha" }, { "beta" }, { "gamma" } }, "B", "beta ()" },
        { "K is KA", { { "Alpha" }, { "Kid" }, { "Zap" } }, "KA", "Kid ()" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the catalogue and the settings file go, so no case inherits entries or a remembered
        // state from the one before.
        QFile::remove(path("Example.pnl"));
        QFile::remove(path("config/Panelry.ini"));
        writeCatalog(path("Example.pnl"), c.entries);
        start();
        click(c.button);
        EXPECT_EQ(currentLine(), QString::fromUtf8(c.expected));
        // The jump has to load the record as well as move the selection, otherwise the fields
        // would belong to another line.
        EXPECT_EQ(window->app().catalog.buffer().text(cf::TitleKey), QString::fromUtf8(c.expected));
        window->finish();
        window.reset();
    }
}

TEST_F(Browse, ShownLetterFollowsTheSelectedLine)
{
    writeCatalog(path("Example.pnl"), { { "apple" }, { "7 Seas" } });
    start();
    clickRow(1);
    // The letter is the capital's character code minus 64, so "apple" gives 65 - 64 = 1. It sits
    // in row 1 because the digit line sorts ahead of it.
    EXPECT_EQ(window->state().letter, 1);
    EXPECT_TRUE(control<QAbstractButton>("A")->isChecked());
    clickRow(0); // a digit selects no letter button
    // '7' has code 55, so the letter is -9, outside the 1 to 26 that the buttons stand for.
    EXPECT_EQ(window->state().letter, '7' - 64);
    for (const char* name : { "A", "B", "Z" })
        EXPECT_FALSE(control<QAbstractButton>(name)->isChecked()) << name;
}

TEST_F(Browse, SortByPublisherPutsEntriesWithoutPublisherFirstAndKeepsTheTotal)
{
    // "Gone" is written with its deleted flag set, so it must be missing from both orders and from
    // the total of 3.
    writeCatalog(path("Example.pnl"),
        { { "Zed", "Marvel", "" }, { "Loner", "", "" }, { "Ant", "DC", "" }, { "Gone", "DC", "", 1 } });
    start();
    click("ListByStars");
    EXPECT_TRUE(window->state().listByStars);
    EXPECT_EQ(shownLines(), (QStringList { "", "DC (Ant)", "Marvel (Zed)" }));
    // Loner's publisher line is blank but still a row of its own, and being first it is the one
    // whose record is loaded.
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Loner");
    EXPECT_EQ(control<QLabel>("TotalEntries")->text(), "3");
    click("ListByStars");
    EXPECT_EQ(shownLines(), (QStringList { "Ant (DC)", "Loner ()", "Zed (Marvel)" }));
}

TEST_F(Browse, AFileFromBeforeThePublisherOrderIndexSortsTheSameAndGetsItOnOpening)
{
    const QString file = path("Example.pnl");
    writeCatalog(file, { { "Zed", "Marvel", "" }, { "Loner", "", "" }, { "Ant", "DC", "" }, { "Bat", "DC", "" } });
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP INDEX \"PublisherLines\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    start();
    EXPECT_TRUE(window->app().catalog.hasListIndex(PublisherLinesIndex));
    click("ListByStars");
    EXPECT_EQ(shownLines(), (QStringList { "", "DC (Ant)", "DC (Bat)", "Marvel (Zed)" }));
    click("ListByStars");
    EXPECT_EQ(shownLines(), (QStringList { "Ant (DC)", "Bat (DC)", "Loner ()", "Zed (Marvel)" }));
}

TEST_F(Browse, CategoryTabShowsItsEntriesAndAllShowsEverything)
{
    writeCatalog(path("Example.pnl"), { { "Zed", "", "Horror" }, { "Ant", "", "Adventure" }, { "Bat", "", "Horror" } });
    start();
    clickTab(2);
    EXPECT_EQ(window->state().currentText, "Horror");
    EXPECT_EQ(window->state().currentTab, 48);
    EXPECT_EQ(shownLines(), (QStringList { "Bat ()", "Zed ()" }));
    EXPECT_EQ(currentRow(), 0);
    // Choosing a tab selects its first row in list order and loads that record: Bat, although Zed
    // comes first in the file.
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Bat");
    clickTab(0);
    EXPECT_EQ(shownLines(), (QStringList { "Ant ()", "Bat ()", "Zed ()" }));
}

TEST_F(Browse, AnEmptiedCategoryTabIsRemovedWhenSelected)
{
    writeCatalog(path("Example.pnl"), { { "Ant", "", "Adventure" }, { "Zed", "", "Horror" } });
    start();
    clickRow(1);
    QTest::keyClick(list(), Qt::Key_Delete); // Horror's only entry
    ASSERT_EQ(tabTexts(), (QStringList { "ALL", "Adventure", "Horror" })); // the tab outlives it ...
    clickTab(2); // ... until it is chosen
    // With no row left for Horror the choice falls back to ALL at index 0, and the state text and
    // the list have to follow the tab that is really selected.
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Adventure" }));
    EXPECT_EQ(sheet()->currentIndex(), 0);
    EXPECT_EQ(window->state().currentText, "ALL");
    EXPECT_EQ(shownLines(), QStringList { "Ant ()" });
}

TEST_F(Browse, ClickingAnotherRowSavesTheTouchedEntryFirst)
{
    writeCatalog(path("Example.pnl"), { { "Alpha", "P", "" }, { "Beta", "P", "" } });
    start();
    clickRow(0);
    auto* rating = control<QLineEdit>("Rating");
    QTest::mouseClick(rating, Qt::LeftButton);
    QTest::keyClicks(rating, "First");
    QTest::keyClick(rating, Qt::Key_Return);
    clickRow(1);
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Title), "Beta");
    EXPECT_EQ(currentLine(), "Beta (P)");
    EXPECT_EQ(window->undo().size(), 1u);
    window->finish();
    const auto records = readCatalog(path("Example.pnl"));
    // Record 0 is the placeholder, 1 the old Alpha, 2 Beta and 3 the new Alpha. Saving appends a
    // version instead of overwriting, which is what lets an undo bring the old one back.
    ASSERT_EQ(records.size(), 4u); // the old version is flagged, the new one added
    EXPECT_EQ(records[1].deleted, 1);
    EXPECT_EQ(records[3].title, "Alpha");
    EXPECT_EQ(records[3].deleted, 0);
}

TEST_F(Browse, NewEntryUnderACategoryTabStartsInThatCategory)
{
    writeCatalog(path("Example.pnl"), { { "Ant", "", "Horror" } });
    start();
    clickTab(1);
    action("EntryNew")->trigger();
    EXPECT_EQ(window->app().catalog.buffer().text(cf::Category), "Horror");
    EXPECT_EQ(QApplication::focusWidget(), control("Title"));
    // Only one new entry can be pending, so the New button stays off until this one is saved or
    // discarded.
    EXPECT_FALSE(control("New")->isEnabled());
}

TEST_F(Browse, FindListsMatchesUnderItsOwnTabAndAnyOtherTabRemovesIt)
{
    writeCatalog(path("Example.pnl"), { { "Spider Tales", "Marvel", "Horror" }, { "Atom", "DC", "" } });
    start();
    typeInto("Rating", "First");
    action("EntrySave")->trigger(); // one undo row
    // Replaces the question to the user: the function fills in the search state just as the
    // command expects to find it afterwards.
    window->find().getFindString = [this] {
        window->state().findString = "spider";
        window->state().ignoreCase = true;
    };
    action("EntryFind")->trigger();
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror", "Has \"spider\"" }));
    // Ignoring case turns the stored search text into capitals, while the tab keeps the text as it
    // was typed.
    EXPECT_EQ(window->state().findString, "SPIDER");
    EXPECT_EQ(shownLines(), QStringList { "Spider Tales (Marvel)" });
    EXPECT_FALSE(action("EntryUndo")->isEnabled());
    EXPECT_FALSE(action("EntrySave")->isEnabled());
    clickTab(0);
    EXPECT_EQ(tabTexts(), (QStringList { "ALL", "Horror" }));
    // The undo row made before the search was only out of reach under the find tab, not dropped.
    EXPECT_TRUE(action("EntryUndo")->isEnabled());
}

TEST_F(Browse, OpeningListsStoredLinesInCharacterOrderAndEqualLinesInFileOrder)
{
    // Lines as an import stores them, not as a save would build them: case alone
    // never decides, so equal lines keep the file's order; a line continues past
    // its equal beginning with a control character; lines of no letters.
    const std::pair<const char*, const char*> stored[] = {
        { "Tide", "Pub (Tide)" }, { "Tide\tX", "" }, { "tide", "" }, { "Same", "B (Same)" },
        { "Same  ", "A (Same)" }, { "\xEE\x80\x80", "" }, { "\xF0\x9F\x98\x80", "" }, { "Same", "A (Same)" },
    };
    {
        // The inner block ends the life of this CatalogFile before start() opens the same file in
        // the window.
        CatalogFile file;
        file.setName(path("Example.pnl"));
        ASSERT_TRUE(file.create().ok());
        ASSERT_TRUE(file.open().ok());
        file.buffer().clear();
        ASSERT_TRUE(file.add().ok()); // the placeholder, position 1
        int n = 0;
        for (const auto& [titleLine, publisherLine] : stored) {
            file.buffer().clear();
            // The titles have nothing in common with the stored lines, so a list that rebuilt its
            // lines from the titles would fail here.
            file.buffer().setText(cf::Title, QStringLiteral("Entry %1").arg(++n));
            file.buffer().setText(cf::TitleKey, QString::fromUtf8(titleLine));
            file.buffer().setText(cf::ArtistKey, QString::fromUtf8(publisherLine));
            ASSERT_TRUE(file.add().ok());
        }
    }
    start();
    const auto pointers = [this] {
        std::vector<qint64> out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out.push_back(list()->model()->index(r, 0).data(BrowseModel::PointerRole).toLongLong());
        return out;
    };
    EXPECT_EQ(shownLines(),
        (QStringList { "Same", "Same", "Same", "Tide", "tide", "Tide\tX", QString::fromUtf8("\xEE\x80\x80"),
            QString::fromUtf8("\xF0\x9F\x98\x80") }));
    // The placeholder has position 1, so the stored lines have positions 2 to 9 in the order of
    // the table. The three "Same" lines are equal once trailing blanks are ignored and stay as 5,
    // 6, 9; "Tide" and "tide" stay as 2, 4.
    EXPECT_EQ(pointers(), (std::vector<qint64> { 5, 6, 9, 2, 4, 3, 7, 8 }));

    click("ListByStars");
    EXPECT_EQ(shownLines(), (QStringList { "", "", "", "", "A (Same)", "A (Same)", "B (Same)", "Pub (Tide)" }));
    // The four blank publisher lines come first in file order, 3, 4, 7, 8. Both "A (Same)" lines
    // follow as 6, 9, whatever their titles are.
    EXPECT_EQ(pointers(), (std::vector<qint64> { 3, 4, 7, 8, 6, 9, 5, 2 }));
    click("ListByStars");
    EXPECT_EQ(pointers(), (std::vector<qint64> { 5, 6, 9, 2, 4, 3, 7, 8 }));
}
