// SPDX-License-Identifier: GPL-3.0-or-later
// The record layer's list index and column scans, and long runs of adds that
// build their keys in bulk: the same order, the same values and the same file
// as the slow ways, with or without the index.
#include "store/recordfile.h"
#include "values/textorder.h"
#include "support/sqlitecheck.h"
#include "test_recordfixture.h"
#include "support/scanbound.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace panelry;
using panelry::test::ScanBound;
using namespace testing_records;

namespace {

enum LineField { Line, Tag, Gone };

// A layout with a list index: lines in order, tags and a flag carried.
const Schema& lineSchema()
{
    static const Schema s = [] {
        Schema schema { QStringLiteral("Lines"),
            { { QStringLiteral("Line"), FieldType::Text, 12 }, { QStringLiteral("Tag"), FieldType::Text, 8 },
                { QStringLiteral("Gone"), FieldType::Byte, 0 } },
            { { QStringLiteral("TagKey"), { Tag, Line }, true, true } } };
        schema.listIndexes.push_back({ QStringLiteral("LineOrder"), { Line }, { Tag, Gone } });
        return schema;
    }();
    return s;
}

class LineFile : public RecordFile {
public:
    explicit LineFile(const QString& path) : RecordFile(lineSchema(), TestAppId, 1) { setName(path); }
    Status addLine(const QString& line, const QString& tag = {})
    {
        buffer().clear();
        buffer().setText(Line, line);
        buffer().setText(Tag, tag);
        return add();
    }
};

struct Scanned {
    qint64 position;
    QString line, tag;
    qint64 gone;
};

std::vector<Scanned> scanLines(RecordFile& file)
{
    std::vector<Scanned> out;
    const Status s = file.scanColumns(
        { .fields = { Line, Tag, Gone }, .listIndex = 0 }, [&](const RecordFile::ScanRow& row) {
            out.push_back({ row.position(), file.textOf(Line, row.bytes(0)), file.textOf(Tag, row.bytes(1)),
                row.number(2) });
        });
    EXPECT_TRUE(s.ok()) << s.describe().toStdString();
    return out;
}

class ListIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testPath(QStringLiteral("%1.pnl").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QFile::remove(path);
        ASSERT_TRUE(LineFile(path).create().ok());
    }
    QString path;
};

} // namespace

TEST_F(ListIndexTest, ANewFileHasItAndAnOlderFileGetsItOnItsFirstOpenForWriting)
{
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'LineOrder'"), "1");
    // A file from before the list index: what a read-only open finds, it leaves.
    ASSERT_EQ(foreignExec(path, "DROP INDEX \"LineOrder\"; INSERT INTO \"Lines\" (\"Line\", \"Tag\") VALUES ('b', 'x'), ('a', 'y')"),
        "");
    {
        LineFile file(path);
        ASSERT_TRUE(file.open(Access::ReadOnly).ok());
        EXPECT_FALSE(file.hasListIndex(0));
        const auto lines = scanLines(file);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].line, "a"); // the order is the index's without it too
    }
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'LineOrder'"), "0");
    LineFile file(path);
    ASSERT_TRUE(file.open().ok());
    EXPECT_TRUE(file.hasListIndex(0));
}

TEST_F(ListIndexTest, ScansComeInTheListsOrderTiesByPositionAsTheBufferHoldsThem)
{
    {
        LineFile file(path);
        ASSERT_TRUE(file.open().ok());
        const QString lines[] = { "beta", "Beta", "alpha", "beta", "\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80", "", "alpha" };
        for (const QString& line : lines)
            ASSERT_TRUE(file.addLine(line, line.left(2)).ok());
    }
    // Rows from another program: trailing blanks, a NUL, more than the width.
    ASSERT_EQ(foreignExec(path, "INSERT INTO \"Lines\" (\"Line\", \"Tag\", \"Gone\") VALUES "
                                "('delta   ', 'de  ', 1), ('a' || char(0) || 'b', 'n', 300), "
                                "('abcdefghijklmnop', 'long', -4)"),
        "");
    for (Access access : { Access::ReadWriteDenyWrite, Access::ReadOnly }) {
        LineFile file(path);
        ASSERT_TRUE(file.open(access).ok());
        const auto scanned = scanLines(file);
        ASSERT_EQ(scanned.size(), 11u);
        // Against the buffer: every value as get() gives it.
        for (const Scanned& s : scanned) {
            ASSERT_TRUE(file.get(s.position).ok());
            EXPECT_EQ(s.line, file.buffer().text(Line)) << s.position;
            EXPECT_EQ(s.tag, file.buffer().text(Tag)) << s.position;
            EXPECT_EQ(s.gone, file.buffer().number(Gone)) << s.position;
        }
        // The order the in-memory lists keep: no-case, equal lines by position
        // ("beta", "Beta" and "beta" as they were added).
        std::vector<Scanned> sorted = scanned;
        std::sort(sorted.begin(), sorted.end(), [](const Scanned& a, const Scanned& b) {
            const int c = compareNoCase(a.line, b.line);
            return c != 0 ? c < 0 : a.position < b.position;
        });
        std::vector<qint64> positions, wanted;
        for (size_t i = 0; i < scanned.size(); ++i) {
            positions.push_back(scanned[i].position);
            wanted.push_back(sorted[i].position);
        }
        EXPECT_EQ(positions, wanted);
        EXPECT_EQ(positions.front(), 7); // the blank line
        const auto at = std::find(positions.begin(), positions.end(), 1);
        ASSERT_LT(at + 2, positions.end());
        EXPECT_EQ(*(at + 1), 2);
        EXPECT_EQ(*(at + 2), 4);
        file.close();
        if (access == Access::ReadWriteDenyWrite) { // the second round reads without it
            ASSERT_EQ(foreignExec(path, "DROP INDEX \"LineOrder\""), "");
        }
    }
}

TEST(BulkAdds, ALongRunOfAddsInOneTransactionEndsWithTheSameKeys)
{
    const QString bulk = testPath("bulk-adds.pnl"), single = testPath("single-adds.pnl");
    for (const QString& p : { bulk, single }) {
        QFile::remove(p);
        ASSERT_TRUE(ItemFile(p).create().ok());
    }
    const auto addAll = [](ItemFile& file, int from, int to) {
        for (int i = from; i < to; ++i)
            ASSERT_TRUE(file.addItem(QStringLiteral("n%1").arg(i % 97), QStringLiteral("g%1").arg(i % 7), i % 13,
                i % 3, i)
                            .ok());
    };
    {
        ItemFile file(bulk);
        ASSERT_TRUE(file.open().ok());
        ASSERT_TRUE(file.begin().ok());
        addAll(file, 0, 2500); // past the run that switches to building the keys at the end
        // Reads inside the run still find every record, in key order too.
        RecordView view(file, NameKey);
        ASSERT_TRUE(view.open().ok());
        int seen = 0;
        ScanBound bound("the scan inside the run", file.records());
        while (view.next().ok() && bound.more())
            ++seen;
        EXPECT_EQ(seen, 2500);
        view.close();
        ASSERT_TRUE(file.commit().ok());
    }
    {
        ItemFile file(single);
        ASSERT_TRUE(file.open().ok());
        for (int from = 0; from < 2500; from += 500) { // short runs keep their keys row by row
            ASSERT_TRUE(file.begin().ok());
            addAll(file, from, from + 500);
            ASSERT_TRUE(file.commit().ok());
        }
    }
    // Both files open (their keys pass the check) and hold the same keys.
    const QString keys = "SELECT name, sql FROM sqlite_schema WHERE type = 'index' ORDER BY name";
    EXPECT_EQ(sqliteShell(bulk, keys), sqliteShell(single, keys));
    EXPECT_EQ(panelry::test::integrityOf(bulk), "ok");
    for (const QString& p : { bulk, single }) {
        ItemFile file(p);
        EXPECT_TRUE(file.open().ok());
    }
    const auto byName = [](const QString& p) {
        ItemFile file(p);
        std::vector<qint64> out;
        EXPECT_TRUE(file.open(Access::ReadOnly).ok());
        RecordView view(file, NameKey);
        EXPECT_TRUE(view.open().ok());
        ScanBound bound("byName", file.records());
        while (view.next().ok() && bound.more())
            out.push_back(file.position());
        return out;
    };
    EXPECT_EQ(byName(bulk), byName(single));
    EXPECT_EQ(byName(bulk).size(), 2500u);
}

TEST(BulkAdds, ALongRunOfAddsRolledBackLeavesTheFileAsItWas)
{
    const QString p = testPath("bulk-rollback.pnl");
    QFile::remove(p);
    ASSERT_TRUE(ItemFile(p).create().ok());
    ItemFile file(p);
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(file.addItem("kept").ok());
    ASSERT_TRUE(file.begin().ok());
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(file.addItem(QStringLiteral("n%1").arg(i)).ok());
    ASSERT_TRUE(file.rollback().ok());
    EXPECT_EQ(file.records(), 1);
    // The keys are back and kept row by row again.
    ASSERT_TRUE(file.addItem("after").ok());
    file.close();
    EXPECT_EQ(sqliteShell(p, "SELECT count(*) FROM sqlite_schema WHERE type = 'index'"), "4");
    EXPECT_EQ(panelry::test::integrityOf(p), "ok");
    EXPECT_TRUE(ItemFile(p).open().ok());
}
