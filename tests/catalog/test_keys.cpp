// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a catalogue in the order of each of its keys.
#include "catalog/catalogrecord.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>

using namespace panelry;
using panelry::test::ScanBound;

namespace {

// A few values per field with case variants, so every key sees ties, case-only
// differences and blanks.
const QString Pool[] = {"apple", "Banana", "", "APPLE", "cherry", "banana", "", "Apple"};

// A copy of a record as it was added, with its place in the file. The expected results are worked
// out from these copies, never by reading the file back.
struct Stored {
    qint64 position;
    CatalogRecord record;
};

// SetUp() adds 24 records and keeps a copy of each. expected() sorts the copies in memory and
// read() walks the file through a key; both return positions, so equal lists mean the same records
// in the same order, even where records have equal contents.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.setName(QDir::current().absoluteFilePath("keys.pnl"));
        ASSERT_TRUE(file.create().ok());
        ASSERT_TRUE(file.open().ok());
        const Schema& s = catalogSchema();
        for (int i = 0; i < 24; ++i) {
            // This is a reference to the file's single record buffer, which add() writes from. It
            // still holds the previous record, hence the clear().
            CatalogRecord& r = file.buffer();
            r.clear();
            if (i != 0) {  // record 0 stays all blank, like the placeholder
                for (int f = 0; f < cf::Count; ++f) {
                    // Steps of 3 through a pool of 8 reach every value once in eight consecutive
                    // records, and i / 8 shifts each later block by one. Record 10, field 1 gives
                    // (30 + 5 + 1) % 8 = 4, so "cherry" in a text field or 4 % 3 = 1 in a number.
                    const int pick = (i * 3 + f * 5 + i / 8) % 8;
                    if (s.fields[size_t(f)].type == FieldType::Text)
                        r.setText(f, Pool[pick]);
                    else
                        r.setNumber(f, pick % 3);  // zeros among them
                }
            }
            // The last stored record is number 22, so records 22 and 23 are equal in every field
            // and differ only by position.
            if (i == 23)
                r.copyFrom(stored.back().record);  // an exact duplicate
            ASSERT_TRUE(file.add().ok());
            stored.push_back({file.position(), r});
        }
    }

    // The order the key promises, worked out independently of SQL.
    std::vector<qint64> expected(int key) const
    {
        const KeyDef& k = catalogSchema().keys[size_t(key)];
        std::vector<Stored> in;
        for (const Stored& s : stored) {
            const bool allBlank = std::all_of(k.fields.begin(), k.fields.end(), [&](int f) { return s.record.isBlank(f); });
            // An optional key drops a record only when all of the key's fields are blank. One
            // filled field is enough to keep it in.
            if (!(k.optional && allBlank))
                in.push_back(s);
        }
        // The sort has to be stable. Under a no-case key "apple" and "APPLE" tie, and ties must
        // keep the order of adding, which is position order.
        std::stable_sort(in.begin(), in.end(), [&](const Stored& a, const Stored& b) {
            for (int f : k.fields) {
                if (catalogSchema().fields[size_t(f)].type != FieldType::Text) {
                    if (a.record.number(f) != b.record.number(f))
                        return a.record.number(f) < b.record.number(f);
                    // Equal numbers decide nothing, so the next field of the key is compared.
                    continue;
                }
                const int c = a.record.text(f).compare(b.record.text(f), k.noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        std::vector<qint64> positions;
        for (const Stored& s : in)
            positions.push_back(s.position);
        return positions;
    }

    std::vector<qint64> read(int key)
    {
        RecordView view(file, key);
        // A fatal assertion is not possible here, since those work only in functions that return
        // void.
        EXPECT_TRUE(view.open().ok());
        std::vector<qint64> positions;
        Status s;
        // Bounds the loop by the number of records, so that a view that keeps returning records
        // cannot hang the test.
        ScanBound bound("the key scan", file.records());
        while ((s = view.next()).ok() && bound.more())
            positions.push_back(file.position());
        // Only running out of records is a proper end. Without this check a read error midway
        // would look like a short but valid list.
        EXPECT_EQ(s.code, err::RecordNotAvailable);
        return positions;
    }

    CatalogFile file;
    std::vector<Stored> stored;
};

} // namespace

TEST_F(KeysTest, EveryKeyReadsInNoCaseOrderKeepsDuplicatesAndLeavesOutBlankRecords)
{
    for (int key = 0; key < ck::Count; ++key) {
        const KeyDef& k = catalogSchema().keys[size_t(key)];
        const std::vector<qint64> got = read(key);
        EXPECT_EQ(got, expected(key)) << k.name.toStdString();
        // The all-blank record is in only the key that is not optional.
        const bool hasBlank = std::find(got.begin(), got.end(), stored[0].position) != got.end();
        EXPECT_EQ(hasBlank, !k.optional) << k.name.toStdString();
        // Both copies of the duplicate are there side by side, in position order
        // (or, where its components are blank, neither is).
        const auto a = std::find(got.begin(), got.end(), stored[22].position);
        const auto b = std::find(got.begin(), got.end(), stored[23].position);
        // The end iterator must not be advanced, so a + 1 is formed only when the first copy was
        // found.
        if (a == got.end())
            EXPECT_EQ(b, got.end()) << k.name.toStdString();
        else
            EXPECT_EQ(b, a + 1) << k.name.toStdString();
    }
    // Physical order is position order, everything included.
    EXPECT_EQ(read(-1).size(), stored.size());
}

TEST_F(KeysTest, FiltersNarrowAKeyWithBoundValues)
{
    // Each case states its condition twice, as a filter for the view and as a plain test on a
    // record. Value counts hundredths, so the text 0.02 matches the number 2. The range from "a"
    // to "apple" admits just the spellings of apple, as blanks sort before it and the other words
    // after.
    const struct {
        const char* name;
        std::vector<Condition> filter;
        std::function<bool(const CatalogRecord&)> admits;
    } cases[] = {
        {"live only", {{cf::Deleted, Condition::Op::Equal, 0}}, [](const CatalogRecord& r) { return r.number(cf::Deleted) == 0; }},
        {"category not blank", {{cf::Category, Condition::Op::NotBlank, {}}},
         [](const CatalogRecord& r) { return !r.isBlank(cf::Category); }},
        {"title upper-cased from A to B",
         {{cf::Title, Condition::Op::GreaterOrEqual, "a", true}, {cf::Title, Condition::Op::LessOrEqual, "apple", true}},
         [](const CatalogRecord& r) { return r.text(cf::Title).compare("apple", Qt::CaseInsensitive) == 0; }},
        {"value as text", {{cf::Value, Condition::Op::Equal, "0.02", true}},
         [](const CatalogRecord& r) { return r.number(cf::Value) == 2; }},
        {"a value that looks like SQL", {{cf::Title, Condition::Op::Equal, "x' OR '1'='1"}},
         [](const CatalogRecord&) { return false; }},
    };
    for (const auto& c : cases) {
        RecordView view(file, ck::TitleKeyKey, c.filter);
        ASSERT_TRUE(view.open().ok()) << c.name;
        size_t n = 0;
        ScanBound bound(std::string("the filtered scan ") + c.name, file.records());
        while (view.next().ok() && bound.more()) {
            // Checking each record read shows that nothing extra came through; the count
            // afterwards shows that nothing was left out.
            EXPECT_TRUE(c.admits(file.buffer())) << c.name;
            ++n;
        }
        // Record 0 is skipped because this key leaves out the all-blank record whatever the filter
        // admits.
        const size_t want = std::count_if(stored.begin() + 1, stored.end(), [&](const Stored& s) { return c.admits(s.record); });
        EXPECT_EQ(n, want) << c.name;
    }
}
