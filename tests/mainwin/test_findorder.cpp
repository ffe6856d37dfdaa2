// SPDX-License-Identifier: GPL-3.0-or-later
// The order of a find's results: by their line, equal lines by record position,
// whether it is taken from the list of every entry or sorted afresh. The list is
// only trusted where it stands in that order and shows the lines the file holds.
#include "test_mainwindow_fixture.h"

#include "mainwin/findcommand.h"
#include "values/textorder.h"

#include <algorithm>
#include <functional>

using namespace panelry;
using namespace panelry::test;

namespace {

struct Row {
    qint64 pointer;
    QString sortKey, titleKey, starKey;
    int keyType;
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> rowsOf(const RowList& list)
{
    std::vector<Row> out;
    for (const ListRow& r : list)
        out.push_back({ r.pointer, r.sortKey, r.titleKey, r.starKey, r.keyType });
    return out;
}

class FindOrder : public ::testing::Test {
protected:
    // The entries in this physical order; `gap` deleted entries stand between
    // the first half and the second, so the positions found lie far apart.
    void write(const std::vector<EntrySpec>& entries, int gap)
    {
        std::vector<EntrySpec> all(entries.begin(), entries.begin() + qsizetype(entries.size() / 2));
        all.insert(all.end(), size_t(gap), EntrySpec { QStringLiteral("Gone"), {}, {}, 1 });
        all.insert(all.end(), entries.begin() + qsizetype(entries.size() / 2), entries.end());
        writeCatalog(path, all);
        file.setName(path);
        ASSERT_TRUE(file.open().ok());
    }

    // The list of every live entry in title-line order, as opening builds it.
    RowList everyEntry() const
    {
        RowList rows;
        const std::vector<StoredRecord> records = storedRecords(path);
        for (size_t i = 1; i < records.size(); ++i) {
            if (!records[i].live())
                continue;
            ListRow& row = rows.emplace_back();
            row.pointer = records[i].position;
            row.titleKey = records[i].record.text(cf::TitleKey);
        }
        return rows;
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("order.pnl"));
    CatalogFile file;
};

const std::vector<EntrySpec> Entries = {
    { QStringLiteral("Spider Tales"), QStringLiteral("Marvel"), {} },
    { QStringLiteral("spider tales"), QStringLiteral("Marvel"), {} }, // the same line, case aside
    { QStringLiteral("Atom Spider"), QStringLiteral("DC"), {} },
    { QStringLiteral("Zeta"), QStringLiteral("DC"), {} }, // never found
    { QStringLiteral("Écume spider"), QStringLiteral("Glénat"), {} },
    { QStringLiteral("Spider TALES"), QStringLiteral("Marvel"), {} },
    { QStringLiteral("Beta spider"), QStringLiteral("Image"), {} },
    { QStringLiteral("Spider Tales"), QStringLiteral("Marvel"), {} },
};

TEST_F(FindOrder, TheListsOrderIsTakenOnlyWhereItIsTheFindsOwn)
{
    // A list in order, and lists whose order says nothing of the find's. Each
    // gives the results sorted without a list: by line, equal lines by position.
    using Change = std::function<void(RowList&, AllQueue&)>;
    const auto inOrder = [](RowList& rows, AllQueue& list) { list.rebuild(std::move(rows), ShownLine::Title); };
    const struct {
        const char* what;
        Change change;
    } lists[] = {
        { "in order", inOrder },
        { "equal lines out of position order",
            [](RowList& rows, AllQueue& list) {
                list.rebuild(std::move(rows), ShownLine::Title);
                RowList shuffled = list.rows();
                // The equal lines stand together; the last of them goes first, as
                // an entry undone comes back after its equals.
                const auto first = std::find_if(shuffled.begin(), shuffled.end(),
                    [](const ListRow& r) { return compareNoCase(r.titleKey, u"spider tales") >= 0; });
                ASSERT_NE(first, shuffled.end());
                std::rotate(first, first + 3, first + 4);
                list.rebuild(std::move(shuffled), ShownLine::Title, AllQueue::Checked::InOrder);
            } },
        { "lines the file no longer holds",
            [&](RowList& rows, AllQueue& list) {
                // Two lines swapped: the earlier entry listed before the later
                // one, against the file's lines, so only the lines can tell.
                const auto beta = std::find_if(
                    rows.begin(), rows.end(), [](const ListRow& r) { return r.titleKey.startsWith(u"Beta"); });
                std::swap(rows.front().titleKey, beta->titleKey);
                inOrder(rows, list);
            } },
        { "an entry missing",
            [&](RowList& rows, AllQueue& list) {
                rows.erase(std::find_if(
                    rows.begin(), rows.end(), [](const ListRow& r) { return r.titleKey.startsWith(u"Beta"); }));
                inOrder(rows, list);
            } },
        { "a row appended out of order",
            [&](RowList& rows, AllQueue& list) {
                ListRow beta = *std::find_if(
                    rows.begin(), rows.end(), [](const ListRow& r) { return r.titleKey.startsWith(u"Beta"); });
                rows.erase(std::find_if(
                    rows.begin(), rows.end(), [](const ListRow& r) { return r.titleKey.startsWith(u"Beta"); }));
                inOrder(rows, list);
                list.append(beta);
            } },
    };
    // Close positions are looked up in a table; far apart, by a search.
    for (const int gap : { 0, 6000 }) {
        SCOPED_TRACE(gap);
        file.close();
        write(Entries, gap);
        const std::vector<Row> sorted = rowsOf(findMatches(file, QStringLiteral("pider"), false));
        QStringList titles;
        for (const Row& r : sorted)
            titles << r.titleKey.left(12);
        ASSERT_EQ(titles,
            (QStringList { "Atom Spider ", "Beta spider ", "Écume spider", "Spider Tales", "spider tales",
                "Spider TALES", "Spider Tales" }));
        EXPECT_TRUE(std::is_sorted(
            sorted.begin() + 3, sorted.end(), [](const Row& a, const Row& b) { return a.pointer < b.pointer; }));
        for (const auto& [what, change] : lists) {
            RowList rows = everyEntry();
            AllQueue list;
            change(rows, list);
            EXPECT_EQ(rowsOf(findMatches(file, QStringLiteral("pider"), false, {}, &list)), sorted) << what;
        }
    }
}

} // namespace
