// SPDX-License-Identifier: GPL-3.0-or-later
// Searching what a window shows of each record from the stored bytes must find
// exactly the records in which shownText() of the record, read the long way into
// the buffer, contains the text.
#include "test_recordfixture.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QVariant>
#include <sqlite3.h>

using namespace testing_records;
using panelry::test::ScanBound;

namespace {

using ShownSearch = RecordFile::ShownSearch;
using ShownField = RecordFile::ShownField;

// Followed by a parenthesis, u8 is an ordinary function name and not the prefix of a UTF-8
// literal, so u8("ß") is a call on a plain narrow string.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The text must be a picture that fromString() accepts, because the result is dereferenced at
// once.
Picture picture(const char* text)
{
    return *Picture::fromString(QString::fromLatin1(text));
}

// As a window shows an item: every field but the flag.
std::vector<ShownField> asShown()
{
    // Leaving Flag out is what lets the case "flag not shown" expect no hit for 255, though a row
    // stores that value in Flag.
    return { { Name, picture("s20") }, { Group, picture("s10") }, { Amount, picture("N$9.2B") },
        { Day, picture("d2") } };
}

// Shorter than stored, a text holding a day number, numbers as plain digits.
std::vector<ShownField> otherwiseShown()
{
    // Day as n11 shows the plain day number, so 2147483647 can be found here but not through
    // asShown(). The found columns of the case table therefore do not apply to this list.
    return { { Name, picture("s12") }, { Group, picture("d2") }, { Flag, picture("n3") }, { Day, picture("n11") } };
}

// What searching each record as next() reads it finds.
std::vector<qint64> theLongWay(RecordFile& f, const ShownSearch& search)
{
    std::vector<qint64> found;
    // Both sides are upper-cased, not lower-cased: upper case turns "ß" into "SS", which is how
    // STRASSE matches "Straße". The sought text is converted once, the shown text for each field.
    const QString sought = search.ignoreCase ? search.text.toUpper() : search.text;
    EXPECT_TRUE(f.setToStart().ok());
    ScanBound bound("theLongWay", f.records());
    // next() stands before bound.more(), so only records really read are counted and the failing
    // next() at the end uses up nothing. Clearing first in the loop header makes it happen after a
    // continue as well.
    for (bool first = true; f.next().ok() && bound.more(); first = false) {
        if (first && search.skipFirst)
            continue;
        // Field numbers from 0 up are checked and a negative one, such as the -1 used below, turns
        // the check off. A record stays in only if the number in that field is 0.
        if (search.zeroField >= 0 && f.buffer().number(search.zeroField) != 0)
            continue;
        // An empty text counts as found in each record that was not skipped, whatever its fields
        // show.
        bool in = sought.isEmpty();
        for (const ShownField& field : search.fields) {
            // Each field is searched on its own and never joined to the next, so "Tide red" is not
            // found in a record with the name "Crimson Tide" and the group "red".
            const QString shown = shownText(f.buffer(), field.field, field.picture);
            in = in || (search.ignoreCase ? shown.toUpper() : shown).contains(sought);
        }
        // At most one entry per record, in scan order. The tests compare whole vectors, so
        // searchShown() has to give the same order without duplicates.
        if (in)
            found.push_back(f.position());
    }
    return found;
}

// Tests that need the mixed rows call fill() first and then open an ItemFile of their own on path,
// as fill() closes the one it uses. The other tests start from the fresh file.
class ShownSearchTest : public FreshItemFileTest {
protected:
    // Own rows (ASCII, accented, a pair of surrogates, full widths, number limits),
    // then rows another program wrote: too wide in bytes and in characters,
    // trailing blanks, NULs, bytes that are not UTF-8, a byte order mark,
    // numbers out of range, text and reals in number columns.
    void fill()
    {
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        // This has to stay the first record: it is the one a search with skipFirst leaves out.
        ASSERT_TRUE(f.addItem(QStringLiteral("Placeholder")).ok());
        // The amount is stored in hundredths: 1250 is shown as $12.50, so neither "0001250" nor
        // other stored digits may match.
        ASSERT_TRUE(f.addItem(QStringLiteral("Crimson Tide"), QStringLiteral("red"), 1250, 0, 4).ok());
        // The same name in lower case tells a search that matches case from one that ignores it.
        // Its Flag of 1 drops it when zeroField is Flag.
        ASSERT_TRUE(f.addItem(QStringLiteral("crimson tide"), {}, -350, 1, 0).ok());
        // The name has exactly 20 characters, the full width of s20. "Tail group" is also the
        // reason why the case "tail" is found once case is ignored.
        ASSERT_TRUE(
            f.addItem(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("Tail group"), 9999999, 255, 2147483647)
                .ok());
        // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit
        // an int, so negating that literal would give a wider type.
        ASSERT_TRUE(f.addItem(u8("Éclair Café"), u8("crème"), -9999999, 0, -2147483647 - 1).ok());
        // Upper-casing changes both texts beyond their accents: "Straße" grows to "STRASSE", and
        // "ıi" becomes the pure ASCII "II".
        ASSERT_TRUE(f.addItem(u8("Straße"), u8("ıi"), 0, 0, 0).ok());
        // Both characters lie beyond U+FFFF, so each takes two QChars in a QString and four bytes
        // in UTF-8. A search for the high surrogate alone must still match.
        ASSERT_TRUE(f.addItem(QString::fromUcs4(U"\U0001F600 smile"), QString::fromUcs4(U"\U00010428x"), 5, 0, 7).ok());
        // Twenty characters but 40 bytes in UTF-8, so a width counted in bytes would cut this name
        // in half.
        ASSERT_TRUE(f.addItem(QString(20, QChar(0x00E9)), QStringLiteral("after"), 0, 0, 0).ok());
        ASSERT_TRUE(f.addItem(QStringLiteral("Dated"), QStringLiteral("4"), 0, 0, 0).ok()); // a day in a text
        f.close();
        using V = QVariant;
        // These rows do not go through addItem(), so they can hold what it is not asked to store
        // above. In the last row ten pairs give 20 replacement characters, which fill the name;
        // "tail" starts at byte 21 and is not shown.
        writeForeignRows(path,
            {
                { QStringLiteral("Wide name that runs on past twenty"), QStringLiteral("blue   "), V(qint64(123456789)),
                    V(999), V(5) },
                { QString(25, QChar(0x00E8)), QStringLiteral("grp"), V(-4), V(-4), V(2.75) },
                { QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("c") + QChar(0), V(0), V(0),
                    QStringLiteral("soon") },
                // One kind of bad bytes a row, so that each has to be seen on its own.
                { QByteArray("bad \xff\xfe bytes"), QStringLiteral("ok"), V(1), V(0), V(0) },
                { QStringLiteral("ok"), QByteArray("\xed\xa0\x80surr"), V(1), V(0), V(0) },
                { QByteArray("\xef\xbb\xbf"
                             "bom"),
                    QStringLiteral("ok"), V(0), V(0), V(0) },
                { QStringLiteral("cut short"), QByteArray("ok\xc3"), V(0), V(0), V(0) },
                { QByteArray("over\xc0\xaflong"), QStringLiteral("ok"), V(0), V(0), V(0) },
                { QStringLiteral("ok"),
                    QByteArray("\xf4\x90\x80\x80"
                               "big"),
                    V(0), V(0), V(0) },
                { QByteArray("blob text"), QStringLiteral("12abc"), QStringLiteral("77"), V(0), V(qint64(1) << 40) },
                // Each pair decodes to two characters: the ASCII after them is
                // beyond what the name shows, though its bytes are not.
                { QByteArray("\xc0\xaf").repeated(10) + "tail", QStringLiteral("ok"), V(0), V(0), V(0) },
            });
    }
};

// Each case runs with two field lists and four sets of flags, and the result is compared with
// theLongWay(). The found columns are a second check that does not rest on that reference.
TEST_F(ShownSearchTest, FindsWhatSearchingEveryShownRecordFinds)
{
    fill();
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());

    // Whether anything is found at all, matching case and ignoring it, keeps the
    // comparison honest: a needle that finds nothing would prove little. The
    // expectations are for the fields as a window shows them.
    struct Case {
        // Used only to name the case in failure messages.
        const char* what;
        QString text;
        // Says whether at least one record matches, not how many or which; the comparison with
        // theLongWay() covers those.
        bool found;
        bool foundIgnoringCase;
    };
    // A new case has to be weighed against all rows of fill(), since a hit in any shown field of
    // any row makes it found.
    const Case cases[] = {
        { "plain word", QStringLiteral("Crimson"), true, true },
        { "lower case", QStringLiteral("crimson tide"), true, true },
        { "never across two fields", QStringLiteral("Tide red"), false, false },
        { "amount as shown", QStringLiteral("12.50"), true, true },
        { "amount with its sign", QStringLiteral("$12.5"), true, true },
        { "negative amount", QStringLiteral("-$3.50"), true, true },
        { "grouped thousands", QStringLiteral("99,999.99"), true, true },
        { "amount's hidden digits", QStringLiteral("0001250"), false, false },
        { "date as shown", QStringLiteral("01/01/1801"), true, true },
        { "day number itself", QStringLiteral("2147483647"), false, false },
        { "a zero, in amounts and dates", QStringLiteral("0"), true, true },
        { "flag not shown", QStringLiteral("255"), false, false },
        { "accented", u8("Café"), true, true },
        { "accented upper case", u8("CAFÉ"), false, true },
        { "sharp s", u8("ß"), true, true },
        { "sharp s as upper case gives it", QStringLiteral("STRASSE"), false, true },
        { "dotless i", u8("ı"), true, true },
        { "dotless i upper-cased is ASCII", QStringLiteral("II"), false, true },
        { "surrogate pair", QString::fromUcs4(U"\U0001F600"), true, true },
        { "half a surrogate pair", QString(QChar(QChar::highSurrogate(0x1F600))), true, true },
        { "supplementary letter", QString::fromUcs4(U"\U00010428"), true, true },
        { "full field of accents", QString(20, QChar(0x00E9)), true, true },
        { "too wide: cut text is gone", QStringLiteral("past twenty"), false, false },
        { "too wide: last kept characters", QStringLiteral("runs"), true, true },
        { "too wide in characters", QString(20, QChar(0x00E8)), true, true },
        { "too wide in characters, one more", QString(21, QChar(0x00E8)), false, false },
        { "trailing blanks are not shown", QStringLiteral("blue "), false, false },
        { "NUL shown as a blank", QStringLiteral("a b"), true, true },
        { "NUL itself", QString(QChar(0)), false, false },
        { "replaced bytes", QString(QChar(QChar::ReplacementCharacter)), true, true },
        { "around bytes that are not UTF-8", QStringLiteral("bad "), true, true },
        { "ASCII followed by bytes that are not UTF-8", QStringLiteral("bad"), true, true },
        { "ASCII followed by a letter beyond it", QStringLiteral("Stra"), true, true },
        { "ASCII after a letter beyond it", QStringLiteral("clair"), true, true },
        { "ASCII cut off behind bytes that decode longer", QStringLiteral("tail"), false, true },
        { "byte order mark dropped", QStringLiteral("bom"), true, true },
        { "byte order mark itself", QString(QChar(0xFEFF)), false, false },
        { "blob read as text", QStringLiteral("blob text"), true, true },
        { "text in a number column", QStringLiteral("$0.77"), true, true },
        { "clamped amount", QStringLiteral("$99,999.99"), true, true },
        { "blanks only", QStringLiteral(" "), true, true },
        { "nowhere", QStringLiteral("Hulk"), false, false },
        { "empty text", QString(), true, true },
    };
    // Text and fields stay empty here and are set for each case. The last two sets leave out the
    // first record and those whose Flag is not 0, which the failure message calls live records.
    ShownSearch flags[] = {
        { {}, false, false, -1, {} },
        { {}, true, false, -1, {} },
        { {}, false, true, Flag, {} },
        { {}, true, true, Flag, {} },
    };
    for (const auto& [plan, fields] : { std::pair { "as shown", asShown() }, std::pair { "otherwise", otherwiseShown() } }) {
        for (const Case& c : cases) {
            // Taken by value, so that setting the text and fields does not alter the entry in
            // flags.
            for (ShownSearch search : flags) {
                search.text = c.text;
                search.fields = fields;
                const std::string what = std::string(c.what) + " (" + plan + ")"
                    + (search.ignoreCase ? ", ignoring case" : "") + (search.skipFirst ? ", live records" : "");
                // A new vector for each search keeps hits of an earlier case out of the
                // comparison.
                std::vector<qint64> found;
                ASSERT_TRUE(f.searchShown(search, found).ok()) << what;
                // This moves the scan and refills the buffer of f. That does no harm to later
                // rounds, as theLongWay() goes back to the start each time.
                const std::vector<qint64> expected = theLongWay(f, search);
                EXPECT_EQ(found, expected) << what;
                // The table holds only for the whole file: "crimson tide" with matching case
                // occurs just in the row with Flag 1, so a search of live records finds nothing.
                // Plan is turned into a std::string to compare the characters and not the
                // pointers.
                if (!search.skipFirst && std::string(plan) == "as shown") {
                    EXPECT_EQ(!found.empty(), search.ignoreCase ? c.foundIgnoringCase : c.found) << what;
                }
            }
        }
    }
}

// Cases the reference search could get wrong the same way: what a user sees.
TEST_F(ShownSearchTest, FindsTheRecordsAUserExpects)
{
    fill();
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    // Finds positions by the name in the buffer, without searchShown() or shownText(), so the
    // expected values do not depend on what is being tested. It moves the scan of f.
    auto positionsOf = [&f](const QString& name) {
        std::vector<qint64> at;
        EXPECT_TRUE(f.setToStart().ok());
        ScanBound bound("positionsOf", f.records());
        while (f.next().ok() && bound.more())
            if (f.buffer().text(Name) == name)
                at.push_back(f.position());
        return at;
    };
    auto search = [&f](const QString& text, bool ignoreCase, bool skipFirst, int zeroField) {
        std::vector<qint64> found;
        // EXPECT_ and not ASSERT_, because ASSERT_ returns without a value and this lambda has to
        // return a vector.
        EXPECT_TRUE(f.searchShown({ text, ignoreCase, skipFirst, zeroField, asShown() }, found).ok());
        return found;
    };
    const std::vector<qint64> capital = positionsOf(QStringLiteral("Crimson Tide"));
    const std::vector<qint64> lower = positionsOf(QStringLiteral("crimson tide"));
    // Exactly one match each is needed before capital[0] and lower[0] are read below.
    ASSERT_EQ(capital.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);

    EXPECT_EQ(search(QStringLiteral("crimson"), false, false, -1), lower);
    // The capital one comes first because fill() adds it first and hits are expected in scan
    // order.
    EXPECT_EQ(search(QStringLiteral("crimson"), true, false, -1), (std::vector<qint64> { capital[0], lower[0] }));
    // The lower-case one has Flag 1: left out like a deleted record.
    EXPECT_EQ(search(QStringLiteral("crimson"), true, true, Flag), capital);
    EXPECT_EQ(search(QStringLiteral("$12.50"), false, false, -1), capital);
    // The text is in the first record only, so skipping that record leaves nothing. The next line
    // shows that it is found otherwise.
    EXPECT_EQ(search(QStringLiteral("Placeholder"), false, true, -1), std::vector<qint64> {});
    EXPECT_EQ(search(QStringLiteral("Placeholder"), false, false, -1).size(), 1u);
    EXPECT_EQ(search(QStringLiteral("STRASSE"), true, false, -1), positionsOf(u8("Straße")));
    // The name shows its first 20 characters, "Wide name that runs" and a blank, so the words
    // after them cannot be found.
    EXPECT_EQ(search(QStringLiteral("past twenty"), false, false, -1), std::vector<qint64> {});
}

// A caller may search in the middle of its own scan: position, buffer and the record that next()
// gives afterwards must be as if no search had taken place.
TEST_F(ShownSearchTest, LeavesTheBufferAndAScanInProgressAlone)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    for (const char* name : { "one", "two", "three" })
        ASSERT_TRUE(f.addItem(QString::fromLatin1(name)).ok());
    ASSERT_TRUE(f.setToStart().ok());
    ASSERT_TRUE(f.next().ok());
    // The scan now stands on "one", which has no "t". A search that moved the position or filled
    // the buffer with a hit would show in the checks below.
    const qint64 at = f.position();
    std::vector<qint64> found;
    ASSERT_TRUE(f.searchShown({ QStringLiteral("t"), false, false, -1, asShown() }, found).ok());
    // "two" and "three" contain a "t".
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(f.position(), at);
    EXPECT_EQ(f.buffer().text(Name), QStringLiteral("one"));
    // The scan goes on from "one", not from where the search ended.
    ASSERT_TRUE(f.next().ok());
    EXPECT_EQ(f.buffer().text(Name), QStringLiteral("two"));
}

TEST_F(ShownSearchTest, RefusesAClosedFileAndAFieldItDoesNotHave)
{
    ItemFile f(path);
    std::vector<qint64> found;
    // The file has not been opened yet, and the search must report that as a failed status.
    EXPECT_FALSE(f.searchShown({ QStringLiteral("x"), false, false, -1, asShown() }, found).ok());
    ASSERT_TRUE(f.open().ok());
    // Day + 1 is a field number the record does not have, given here as zeroField and in the next
    // check as a shown field. Both ways must be refused with the same code.
    EXPECT_EQ(f.searchShown({ QStringLiteral("x"), false, false, Day + 1, asShown() }, found).code,
        err::InvalidRecordDeclaration);
    EXPECT_EQ(f.searchShown({ QStringLiteral("x"), false, false, -1, { { Day + 1, picture("s5") } } }, found).code,
        err::InvalidRecordDeclaration);
    // None of the refused searches may leave a position behind.
    EXPECT_TRUE(found.empty());
}

} // namespace
