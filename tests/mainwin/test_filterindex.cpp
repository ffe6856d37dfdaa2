// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's folding and matching: case and accents aside, every word in one
// field as the form shows it, built from the file exactly as from a record at hand.
#include "test_mainwindow_fixture.h"

#include "mainwin/filterindex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace panelry;
using namespace panelry::test;

// Checks how text is folded and split into words, when one typing narrows another, and what an
// index built over a catalogue file matches. A search goes from filterWords to seek to matches,
// and the last two tests follow that path on temporary catalogues. Their reference is the text
// scanFilteredText reports for each position. The file object has a single record buffer, so
// get(position) has to come before whatever reads that buffer, be it filteredTextOf, add or a
// title lookup.
TEST(FilterFold, CaseAndAccentsFoldAway)
{
    // Folding can change the length: ß becomes two letters, and so does the single character Ǆ.
    // Full-width letters become plain ones, while the punctuation of a price stays, so an amount
    // is sought as it is written.
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        { "Éclair", "eclair" }, { "ÉCLAIR", "eclair" }, { "Straße", "strasse" }, { "Ǆemal", "dzemal" },
        { "naïve Ångström", "naive angstrom" }, { "ＡＢＣ", "abc" }, { "$6.48", "$6.48" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldForFilter(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(FilterWords, BlanksSeparateAndNarrowingIsKnown)
{
    // Words are folded before they are compared, so the second "star" is a duplicate and is
    // dropped. The others keep the order in which they were typed.
    EXPECT_EQ(filterWords(QStringLiteral("  Star  nI star\t")), (std::vector<QByteArray> { "star", "ni" }));
    EXPECT_TRUE(filterWords(QStringLiteral("   ")).empty());
    // A typing narrows the one before it when each earlier word lies within some later word. Order
    // does not matter, and "ab" counts because "xaby" contains it. No words at all are narrowed by
    // anything. "star ni" to "star" is false because "ni" is lost, so entries rejected before
    // could match now.
    const struct {
        const char* before;
        const char* next;
        bool narrows;
    } cases[] = {
        { "sta", "star", true }, { "star", "star ni", true }, { "star ni", "ni star", true }, { "star", "sta", false },
        { "star ni", "star", false }, { "ab", "xaby", true }, { "", "a", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterNarrows(filterWords(QString::fromUtf8(c.before)), filterWords(QString::fromUtf8(c.next))),
            c.narrows)
            << c.before << " -> " << c.next;
}

TEST(FilterWords, UnicodeBlanksSeparateLikeSpaces)
{
    // No-break, ideographic and thin spaces are blanks in what the user types
    // and in what a field shows alike.
    EXPECT_EQ(filterWords(QString::fromUtf8("a\u00a0b\u3000c\u2009d\u2028e\u1680f")),
        (std::vector<QByteArray> { "a", "b", "c", "d", "e", "f" }));
    std::vector<QByteArray> tokens;
    // A line feed separates tokens just as a blank does, and a run of separators yields no empty
    // token. Each token arrives as a view, so it is copied to outlast the callback.
    forEachToken("x\n\n y\u3000z", [&tokens](QByteArrayView t) { tokens.push_back(t.toByteArray()); });
    EXPECT_EQ(tokens, (std::vector<QByteArray> { "x", "y", "z" }));
}

TEST(FilterIndexTest, TheFileAndARecordAtHandGiveTheSameText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pnl"));
    const std::vector<Filler> entries = {
        [](CatalogRecord& r) {
            r.setText(cf::Title, QStringLiteral("Éclair Nights"));
            r.setNumber(cf::Value, 123450); // $1,234.50
            // The first 15 characters are "Variant cover o", which is why "printing" must not be
            // found below.
            r.setText(cf::Rating, QStringLiteral("Variant cover of the second printing")); // shown cut to 15
        },
        [](CatalogRecord& r) {
            r.setText(cf::Title, QStringLiteral("Plain"));
            r.setText(cf::Contents, QStringLiteral("secret in the history"));
        },
        [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Tab\there")); },
    };
    writeFilled(path, entries);
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    std::map<qint64, QByteArray> scanned;
    ASSERT_TRUE(scanFilteredText(file, [&](qint64 position, QByteArrayView text) {
        scanned[position] = text.toByteArray();
    }).ok());
    // One text for each entry written. It also keeps the loops below from passing over an empty
    // map.
    ASSERT_EQ(scanned.size(), entries.size());
    for (const auto& [position, text] : scanned) {
        // Loads the record into the file's buffer. The text made from it must equal the scanned
        // text byte for byte, or an entry would match differently after being added from a record
        // than after a build.
        ASSERT_TRUE(file.get(position).ok());
        EXPECT_EQ(filteredTextOf(file.buffer()), text) << position;
    }
    FilterIndex fromFile;
    ASSERT_TRUE(fromFile.build(file).ok());
    FilterIndex fromRecords;
    ASSERT_TRUE(fromRecords.build(file).ok()); // built, then every entry added again by hand
    for (const auto& [position, text] : scanned) {
        ASSERT_TRUE(file.get(position).ok());
        // The position is already held, so adding must leave the entry with the same matches it
        // had after the build.
        fromRecords.add(position, file.buffer());
    }
    const auto found = [&](const FilterIndex& index, const char* typed) {
        QStringList titles;
        // The search is prepared by the same index that answers it. Titles come out in order of
        // position because the map is sorted by it.
        const FilterIndex::Sought sought = index.seek(filterWords(QString::fromUtf8(typed)));
        for (const auto& [position, text] : scanned)
            if (index.matches(position, sought)) {
                (void)file.get(position);
                titles << file.buffer().text(cf::Title);
            }
        return titles;
    };
    for (const FilterIndex* index : { &fromFile, &fromRecords }) {
        // The two words are in different fields, title and value. Each word needs some field that
        // contains it, not the same field for both.
        EXPECT_EQ(found(*index, "eclair $1,234.50"), QStringList { QStringLiteral("Éclair Nights") });
        EXPECT_EQ(found(*index, "variant cover o"), QStringList { QStringLiteral("Éclair Nights") });
        EXPECT_EQ(found(*index, "printing"), QStringList()) << "beyond the 15 characters the field shows";
        EXPECT_EQ(found(*index, "secret"), QStringList()) << "the history is no field of the form";
        EXPECT_EQ(found(*index, "nights plain"), QStringList()) << "both words in one entry";
        // The tab inside the title separates two words, so both are found although the title has
        // no space.
        EXPECT_EQ(found(*index, "tab here"), QStringList { QStringLiteral("Tab\there") });
        EXPECT_FALSE(index->matches(99, index->seek(filterWords(QStringLiteral("a")))))
            << "an entry not held matches nothing";
    }
}

// Every way of asking the index against the plain answer: each typed word
// within one field's folded text.
TEST(FilterIndexTest, AgreesWithTheFoldedFieldsWhicheverWayItIsAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pnl"));
    // Spellings that fold to the same text, such as "Star" and "STAR" or "ＡＢ" and "ab", are mixed
    // with blanks and punctuation.
    const QStringList pieces = { "Star", "Ñandú", "STAR", "war", "x-men", "Wars", "straße", "12", "1,2",
        "ＡＢ", "ab", "\u00a0", " ", "Ni", "nights", "Éclair" };
    // The fixed seed gives the same entries on each run, so a failure can be repeated.
    std::mt19937 random(25);
    const auto phrase = [&] {
        QString text;
        // Between no and three pieces, so some fields stay empty. About a third of the pieces get
        // no space after them, which makes words such as "Starwar" where a typed word has to be
        // found in the middle.
        for (int n = int(random() % 4); n > 0; --n)
            text += pieces[int(random() % pieces.size())] + (random() % 3 ? QStringLiteral(" ") : QString());
        return text;
    };
    std::vector<Filler> entries;
    for (int i = 0; i < 60; ++i) {
        const QString title = phrase(), artist = phrase(), location = phrase();
        // Gives 0, 1200 or 2400, and 1200 is the amount the typing "$12.00" looks for.
        const qint64 value = qint64(random() % 3) * 1200;
        // Captures by copy, because the filler runs after this round's strings are gone.
        entries.push_back([=](CatalogRecord& r) {
            r.setText(cf::Title, title);
            r.setText(cf::Artist, artist);
            r.setText(cf::Location, location);
            r.setNumber(cf::Value, value);
        });
    }
    writeFilled(path, entries);
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    std::map<qint64, QStringList> fields; // by position: each field, folded
    ASSERT_TRUE(scanFilteredText(file, [&](qint64 position, QByteArrayView text) {
        // The scanned text holds one field per line. Splitting it keeps a word from being found
        // across the border of two fields.
        fields[position] = QString::fromUtf8(text).split(QLatin1Char('\n'));
    }).ok());
    FilterIndex index;
    ASSERT_TRUE(index.build(file).ok());
    const QString small = dir.filePath(QStringLiteral("small.pnl"));
    // A single entry with few words, so an index built from it lacks most of the tokens that are
    // added later.
    writeFilled(small, { [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Plain")); } });
    CatalogFile smallFile;
    smallFile.setName(small);
    ASSERT_TRUE(smallFile.open(Access::ReadOnly).ok());
    std::vector<QString> typings = { "star", "STAR war", "ñandu", "nandu", "x-men", "strasse", "ab", "1,2",
        "$12.00", "ni nights", "s", "wars star", "zzz", "star zzz", "r", "éclair ni star" };
    QString many;
    for (int i = 0; i < 40; ++i)
        many += QStringLiteral("%1 ").arg(QChar('a' + i % 26)).repeated(1 + i / 26);
    typings.push_back(many); // more than 32 distinct words
    typings.push_back(QStringLiteral("s t a r w"));
    for (const QString& typed : typings) {
        SCOPED_TRACE(typed.toStdString());
        const std::vector<QByteArray> words = filterWords(typed);
        // With no words, the all_of below would be true for each entry and the comparison would
        // say nothing.
        ASSERT_FALSE(words.empty());
        const FilterIndex::Sought sought = index.seek(words);
        // Every entry added to another index after the search was prepared, as
        // saves add them: tokens it did not know then are asked as they come.
        FilterIndex grown;
        ASSERT_TRUE(grown.build(smallFile).ok());
        // Prepared before the entries are added and deliberately not renewed, so it has to cope
        // with tokens that arrive afterwards.
        const FilterIndex::Sought beforeAdding = grown.seek(words);
        // Answers for the whole index in one pass. Handing the result to matches must not change
        // any answer.
        const std::vector<quint8> every = index.matchEvery(sought);
        int matched = 0;
        for (const auto& [position, shown] : fields) {
            // The plain rule, without an index: for each word there is a field whose folded text
            // contains it.
            const bool expected = std::all_of(words.begin(), words.end(), [&](const QByteArray& w) {
                return std::any_of(shown.begin(), shown.end(),
                    [&](const QString& field) { return field.contains(QString::fromUtf8(w)); });
            });
            matched += expected;
            EXPECT_EQ(index.matches(position, sought), expected) << position;
            EXPECT_EQ(index.matches(position, sought, every), expected) << position;
            ASSERT_TRUE(file.get(position).ok());
            // The offset keeps the added entries clear of the position the small catalogue's own
            // entry holds.
            grown.add(position + 1000, file.buffer());
            EXPECT_EQ(grown.matches(position + 1000, beforeAdding), expected) << position << " added later";
        }
        // Guards against a run in which nothing matches and false is merely compared with false.
        if (typed == "star" || typed == "s") {
            EXPECT_GT(matched, 0);
        }
    }
}
