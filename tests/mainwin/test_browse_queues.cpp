// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browselists.h"
#include "mainwin/browsequeues.h"

#include <QAbstractItemModelTester>
#include <random>
#include <gtest/gtest.h>

using namespace panelry;

namespace {

// Makes a list row by hand, so the queues can be tested without a window or a file. The pointer
// stands for the record's position and identifies the row in the checks below, even where several
// rows show the same line. The sort key is left unset here; tests that need one fill it in
// themselves.
ListRow row(qint64 pointer, const QString& title, const QString& star = {}, const QString& category = {})
{
    ListRow r;
    r.pointer = pointer;
    r.titleKey = title;
    r.starKey = star;
    r.category = category;
    r.keyType = 1;
    return r;
}

// Takes the text through line(), so a test compares what the list shows in the given order and not
// the raw key fields.
QStringList lines(const RowList& rows, ShownLine shown)
{
    QStringList out;
    for (const ListRow& r : rows)
        out << r.line(shown);
    return out;
}

} // namespace

TEST(ComparePadded, TrailingBlanksNeverDecide)
{
    // The shorter text is compared as if blanks filled it up to the longer one. So "ab" meets '!'
    // (33) with a blank (32) and sorts first, while a tab (9) sorts below that blank. The last
    // case needs whole code points: in UTF-16, U+1F600 starts with the unit 0xD83D, which is less
    // than 0xFFFD, and comparing units alone would turn the result round.
    struct Case {
        QString a, b;
        int sign;
    } cases[] = {
        { "abc", "abc   ", 0 }, { "", "   ", 0 }, { "ab", "ab!", -1 }, // '!' sorts after the padding blank
        { "ab\t", "ab", -1 }, // a control character sorts before it
        { "Zebra", "apple", -1 }, // character-code order: capitals first
        { "a", "b", -1 },
        { QString::fromUtf8("\xEF\xBF\xBD"), QString::fromUtf8("\xF0\x9F\x98\x80"), -1 }, // U+FFFD < U+1F600
    };
    for (const Case& c : cases) {
        const int got = comparePadded(c.a, c.b);
        // Only the sign counts, so any positive or negative result is reduced to 1 or -1 first.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
        // Swapping the arguments must flip the sign and leave 0 as it is; a sort gives no
        // dependable order without that.
        const int back = comparePadded(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
}

TEST(AllQueue, RebuildMatchesOneSortedInsertionAfterTheOther)
{
    RowList physical
        = { row(2, "Spider (X)"), row(3, "Atom (Y)"), row(4, "Spider (X)"), row(5, "Bat (Z)"), row(6, "Atom (Y)  ") };
    AllQueue rebuilt;
    rebuilt.rebuild(physical, ShownLine::Title);
    AllQueue inserted;
    // Going through the rows in file order puts each one behind the equal rows already there. The
    // rebuild sorts everything at once and has to settle ties the same way.
    for (const ListRow& r : physical)
        inserted.insert(r);
    ASSERT_EQ(rebuilt.size(), inserted.size());
    for (int i = 0; i < rebuilt.size(); ++i)
        EXPECT_EQ(rebuilt.rows()[size_t(i)].pointer, inserted.rows()[size_t(i)].pointer) << i;
    // Equal lines keep physical order.
    std::vector<qint64> order;
    for (const ListRow& r : rebuilt.rows())
        order.push_back(r.pointer);
    // Both Atom lines are equal despite the trailing blanks, so they stay 3, 6; Bat follows as 5,
    // then the Spiders as 2, 4.
    EXPECT_EQ(order, (std::vector<qint64> { 3, 6, 5, 2, 4 }));
}

// Rows checked one by one as they come must be found in order exactly when the
// rebuild would leave them as they are.
TEST(AllQueue, RowsCheckedAsTheyComeHoldOnlyInTheRebuildsOrder)
{
    // Equal lines are in order only with rising positions: 3 before 6 holds, 6 before 3 does not.
    // The two long titles differ in their last character alone, so a check that compared just
    // their beginnings would miss it.
    const struct {
        RowList rows;
        bool inOrder;
    } cases[] = {
        { { row(3, "Atom (Y)"), row(6, "Atom (Y)  "), row(5, "Bat (Z)"), row(2, "Spider (X)") }, true },
        { { row(3, "atom (y)"), row(6, "ATOM (Y)"), row(5, "Bat (Z)") }, true }, // case decides nothing
        { { row(6, "Atom (Y)"), row(3, "Atom (Y)") }, false }, // equal lines by position
        { { row(2, "Spider (X)"), row(3, "Atom (Y)") }, false },
        { { row(2, "The Amazing Spider-Man 0012"), row(3, "The Amazing Spider-Man 0011") }, false },
        { { row(2, "Caf\u00e9"), row(3, "Cafe") }, false },
        { {}, true },
    };
    for (const auto& c : cases) {
        FollowsInOrder check(ShownLine::Title);
        // Comparing neighbours is enough for the whole list. With no rows or one row next() is not
        // called, and the check has to hold from the start.
        for (size_t i = 1; i < c.rows.size(); ++i)
            check.next(c.rows[i - 1], c.rows[i]);
        EXPECT_EQ(check.holds(), c.inOrder) << (c.rows.empty() ? "" : c.rows.front().titleKey.toStdString());
        AllQueue all;
        all.rebuild(c.rows, ShownLine::Title);
        std::vector<qint64> given, rebuilt;
        for (const ListRow& r : c.rows)
            given.push_back(r.pointer);
        for (const ListRow& r : all.rows())
            rebuilt.push_back(r.pointer);
        // Ties the quick check to the real sort: the rebuild may leave the positions untouched
        // only where the case says the rows were in order.
        EXPECT_EQ(given == rebuilt, c.inOrder);
    }
}

TEST(AllQueue, PublisherOrderPutsEntriesWithoutPublisherFirst)
{
    AllQueue all;
    all.rebuild({ row(2, "Zed ()", ""), row(3, "Ant (Marvel)", "Marvel (Ant)"), row(4, "Bee (DC)", "DC (Bee)"),
                    row(5, "Cat ()", "") },
        ShownLine::Publisher);
    EXPECT_EQ(lines(all.rows(), ShownLine::Publisher), (QStringList { "", "", "DC (Bee)", "Marvel (Ant)" }));
    // Two blank publisher lines are equal, so position decides and 2 stays before 5, even though
    // "Zed" would sort after "Cat" by title.
    EXPECT_EQ(all.rows()[0].pointer, 2);
    EXPECT_EQ(all.rows()[1].pointer, 5);
}

TEST(AllQueue, RemovesEveryRowOfOnePositionAndPositionsAreWide)
{
    // 2 to the power of 40 does not fit in 32 bits, so a position narrowed anywhere on the way
    // would no longer match.
    const qint64 big = qint64(1) << 40;
    AllQueue all;
    all.rebuild({ row(big, "A"), row(7, "B"), row(big, "C"), row(40000, "D") }, ShownLine::Title);
    // Each removal shifts the rows behind it, so rowsOf() has to give the highest index first. The
    // big position is at 0 and 2 here: removing 2 and then 0 leaves B and D, while removing 0
    // first would make index 2 mean D.
    for (int index : all.rowsOf(big))
        all.removeAt(index);
    EXPECT_EQ(lines(all.rows(), ShownLine::Title), (QStringList { "B", "D" }));
    EXPECT_EQ(all.rows()[1].pointer, 40000); // beyond a 16-bit column
}

TEST(TextSet, DistinctSortedAndBlankFree)
{
    TextSet set;
    set.rebuild({ "Horror", "Adventure", "", "  ", "Horror  ", "Comedy" });
    EXPECT_EQ(set.items(), (std::vector<QString> { "Adventure", "Comedy", "Horror" }));
    // The result is the index of the new text: "Crime" goes between "Comedy" at 1 and "Horror". A
    // text that is blank, or already there apart from trailing blanks, gives -1 and changes
    // nothing.
    EXPECT_EQ(set.insert("Crime"), 2);
    EXPECT_EQ(set.insert("Crime "), -1);
    EXPECT_EQ(set.insert("   "), -1);
    EXPECT_TRUE(set.contains(u"Horror   "));
    EXPECT_FALSE(set.contains(u"horror"));
}

TEST(TabRows, CopiesOneCategoryInAllQueueOrderWithoutCategory)
{
    AllQueue all;
    all.rebuild(
        { row(2, "C", {}, "Horror"), row(3, "A", {}, "Adventure"), row(4, "B", {}, "Horror  ") }, ShownLine::Title);
    const RowList tab = rowsOfCategory(all, u"Horror");
    EXPECT_EQ(lines(tab, ShownLine::Title), (QStringList { "B", "C" }));
    // Each copied row belongs to the same category, so the copies carry none. The match itself
    // ignores trailing blanks, which is why B with "Horror  " is in the tab.
    EXPECT_TRUE(tab[0].category.isEmpty());
    EXPECT_TRUE(rowsOfCategory(all, u"Crime").empty());
}

TEST(LetterJump, FirstRowAtOrAfterTheLetterElseTheLast)
{
    struct Case {
        const char* what;
        QStringList titles;
        int letter;
        int expected;
    } cases[] = {
        { "digits only: any letter gives the last row", { "1 Hundred", "2000 AD", "99 Problems" }, 1, 2 },
        { "digits only, Z", { "1 Hundred", "2000 AD", "99 Problems" }, 26, 2 },
        { "M when only N exists", { "Alpha", "Kid", "Nova", "Nth Man", "Spawn" }, 13, 2 },
        { "lower case counts as its capital", { "alpha", "beta", "gamma" }, 2, 1 },
        { "exact letter", { "Alpha", "Beta", "Gamma" }, 7, 2 },
        { "past the end", { "Alpha", "Beta" }, 26, 1 },
        { "blank line selects no letter", { "", "Beta" }, 1, 1 },
        { "punctuation before A files under itself", { "[Bracket]", "_Under", "Alpha", "Beta" }, 1, 2 },
    };
    for (const Case& c : cases) {
        RowList rows;
        for (const QString& t : c.titles)
            rows.push_back(row(2, t));
        EXPECT_EQ(rowForLetter(rows, ShownLine::Title, c.letter), c.expected) << c.what;
    }
    EXPECT_EQ(rowForLetter({}, ShownLine::Title, 1), -1);
    EXPECT_EQ(letterOf(u"m"), 13);
    EXPECT_EQ(letterOf(u"7"), 7 + 48 - 64);
}

TEST(BrowseLists, ModelFollowsEveryChangeOfTheShownList)
{
    BrowseLists lists;
    // The tester watches the model's signals and stops the run at the first one that does not fit
    // the rows, so each change below is checked even where no line asks for it.
    QAbstractItemModelTester tester(&lists.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    lists.rebuild({ row(2, "B (P)", {}, "Horror"), row(3, "D (P)", {}, "Adventure") }, ShownLine::Title,
        { "Horror", "Adventure" }, { "P" });
    EXPECT_EQ(lists.model().rowCount(), 2);
    lists.insertQueue(row(4, "C (P)", {}, "Horror"));
    EXPECT_EQ(lists.model().index(1).data().toString(), "C (P)");
    EXPECT_EQ(lists.model().index(1).data(BrowseModel::PointerRole).toLongLong(), 4);

    // Returns whether the category has rows at all. It fills the tab's own list, which the model
    // shows only after showTab().
    ASSERT_TRUE(lists.buildTabQueue(u"Horror"));
    lists.showTab();
    EXPECT_EQ(lists.model().rowCount(), 2);
    lists.deleteQueue(2); // AllQueue changes while the tab is shown
    EXPECT_EQ(lists.all().size(), 2);
    // The deletion reached AllQueue only, so the tab is built again from it, and the shown model
    // has to drop the B row while doing so.
    EXPECT_TRUE(lists.buildTabQueue(u"Horror"));
    EXPECT_EQ(lists.model().rowCount(), 1);
    // Goes to the end of whichever list is shown, without sorting; by order a blank line would be
    // first.
    lists.appendToActive(row(9, ""));
    EXPECT_EQ(lists.model().rowCount(), 2);
    EXPECT_EQ(lists.model().index(1).data().toString(), "");

    lists.showAll();
    lists.deleteQueue(4);
    // The blank row was added to the tab alone, so AllQueue has just D left once position 4 is
    // gone.
    EXPECT_EQ(lists.model().rowCount(), 1);
    EXPECT_FALSE(lists.buildTabQueue(u"Horror"));
    // A row past the end gives an invalid index, and that has to read as no value.
    EXPECT_EQ(lists.model().index(5).data(), QVariant());
}

TEST(TextSet, InsertReportsWhereTheTextWent)
{
    // Enough inserts to make the storage move more than once.
    TextSet set;
    for (int i = 0; i < 200; ++i) {
        // Padding to three digits makes character order equal number order. Counting down from 199
        // means each text goes in front of all the earlier ones, so the index is 0 each time.
        const QString text = QStringLiteral("%1").arg(199 - i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(set.insert(text), 0) << i;
    }
    // "0995" extends "099" at index 99 and sorts before "100", so it takes index 100.
    EXPECT_EQ(set.insert("0995"), 100);
    RowList rows;
    for (int i = 0; i < 200; ++i) {
        ListRow r;
        r.sortKey = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(insertBySortKey(rows, r), i);
    }
}

TEST(BrowseLists, ChangesInPlaceGiveTheListsARebuildWouldGive)
{
    // A seeded walk of saves, deletes, undos and new entries against the plain
    // way: AllQueue by sorted insertion, the tab built from AllQueue again.
    std::mt19937 random(1801);
    const auto pick = [&](int n) { return int(random() % quint32(n)); };
    // So few words, differing partly in case or a trailing blank, make equal lines frequent, and
    // ties are where a change in place could drift from a rebuild.
    const QString words[] = { "Ant", "ant", "Bee", "Bee ", "Cat", "Zed", "" };
    const QString categories[] = { "Horror", "War", "" };
    const auto makeRow = [&](qint64 pointer) {
        return row(pointer, words[pick(7)] + (pick(2) ? QStringLiteral(" (P)") : QString()), {}, categories[pick(3)]);
    };
    for (ShownLine shown : { ShownLine::Title, ShownLine::Publisher }) {
        BrowseLists lists;
        QAbstractItemModelTester tester(&lists.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Positions are handed out once and not used again, so comparing positions compares the
        // rows themselves.
        qint64 next = 2;
        RowList start;
        for (int i = 0; i < 30; ++i) {
            ListRow r = makeRow(next++);
            // Gives both orders a line to sort by; left empty, each row would tie in publisher
            // order.
            r.starKey = r.titleKey;
            start.push_back(r);
        }
        lists.rebuild(start, shown, { "Horror", "War" }, {});
        AllQueue reference;
        reference.rebuild(start, shown);
        lists.showTab();
        ASSERT_TRUE(lists.buildTabQueue(u"Horror"));
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            const RowList& rows = lists.all().rows();
            // This has to be a copy, because rows refers to the very list that the step is about
            // to change.
            const ListRow old = rows[size_t(pick(int(rows.size())))];
            ListRow made = makeRow(next++);
            made.starKey = made.titleKey;
            switch (pick(3)) {
            case 0: // a save, or the undo of one
                lists.replaceQueue(old.pointer, old.line(shown), made);
                for (int i : reference.rowsOf(old.pointer))
                    reference.removeAt(i);
                reference.insert(made);
                // Takes the old position out of the tab and puts the made row in if its category
                // is Horror, so a save can also move an entry into the tab or out of it.
                lists.updateTabQueue(u"Horror", old.pointer, &made);
                break;
            case 1: // a delete
                lists.deleteQueue(old.pointer, old.line(shown));
                for (int i : reference.rowsOf(old.pointer))
                    reference.removeAt(i);
                lists.updateTabQueue(u"Horror", old.pointer, nullptr);
                break;
            default: // the undo of a delete
                lists.insertQueue(made);
                reference.insert(made);
                // Position 0 belongs to no row, as they start at 2, so nothing is taken out and
                // the made row is only offered to the tab.
                lists.updateTabQueue(u"Horror", 0, &made);
                break;
            }
            // Topping up keeps the list from running empty, where pick(0) would divide by zero. A
            // step removes one row at most, so checking once per step is enough.
            if (lists.all().size() < 5) {
                ListRow extra = makeRow(next++);
                extra.starKey = extra.titleKey;
                lists.insertQueue(extra);
                reference.insert(extra);
                lists.updateTabQueue(u"Horror", 0, &extra);
            }
            std::vector<qint64> got, want;
            for (const ListRow& r : lists.all().rows())
                got.push_back(r.pointer);
            for (const ListRow& r : reference.rows())
                want.push_back(r.pointer);
            ASSERT_EQ(got, want);
            std::vector<qint64> tab, rebuilt;
            for (const ListRow& r : lists.tab())
                tab.push_back(r.pointer);
            // The expected tab is built from scratch out of the reference, so an error in an
            // earlier step shows up here too.
            for (const ListRow& r : rowsOfCategory(reference, u"Horror"))
                rebuilt.push_back(r.pointer);
            ASSERT_EQ(tab, rebuilt);
            // An empty tab has no last row to look up.
            if (!tab.empty()) {
                ASSERT_EQ(lists.findShown(lists.tab().back().line(shown)),
                    findLine(lists.tab(), shown, lists.tab().back().line(shown)));
            }
        }
    }
}

TEST(BrowseLists, TheRowOfARecordIsFoundWhateverLineItIsLookedUpBy)
{
    // The line is only a hint for finding the row quickly; the position decides. A wrong, missing
    // or shared line must still lead to the right row, and a position that is not listed gives -1
    // even if its line is there.
    BrowseLists lists;
    lists.rebuild({ row(5, "Beta"), row(2, "Alpha"), row(7, "Beta"), row(3, "Gamma"), row(9, "Beta") },
        ShownLine::Title, {}, {});
    lists.appendToActive(row(11, "")); // a new entry's blank line, out of order
    ASSERT_EQ(lines(lists.active(), ShownLine::Title), (QStringList { "Alpha", "Beta", "Beta", "Beta", "Gamma", "" }));
    const struct {
        qint64 pointer;
        QString line; // what the lookup is told the record shows
        int row;
    } cases[] = {
        { 7, "Beta", 2 }, // among rows of the same line
        { 7, "Beta   ", 2 }, // trailing blanks never decide
        { 9, "Gamma", 3 }, // told the wrong line: still found
        { 3, QString(), 4 }, // told none
        { 11, "", 5 }, // appended out of order
        { 4, "Beta", -1 }, // not listed
    };
    for (const auto& c : cases)
        EXPECT_EQ(lists.rowOfPointer(c.pointer, c.line), c.row) << c.pointer << " " << c.line.toStdString();
}
