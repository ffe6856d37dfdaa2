// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one field of every record must give exactly what reading whole records
// into the buffer gives, whichever index SQLite answers from.
#include "test_recordfixture.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QVariant>
#include <algorithm>
#include <map>
#include <sqlite3.h>

using namespace testing_records;
using panelry::test::ScanBound;

namespace {

using FieldValue = RecordFile::FieldValue;
using FieldScan = RecordFile::FieldScan;

// Compares readField, which returns one field of the records together with their positions,
// against a plain scan that loads each record into the buffer. The fixture makes a fresh file per
// test, and fill puts rows in it that need cutting, trimming or clamping. The helpers read both
// ways, sort the direct result by position and compare row by row, for each field and each pair of
// skip flags. The same comparison runs with keys, without them and on a read-only file, since the
// source SQLite reads from may differ while the values may not.
class RecordFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = testPath(QStringLiteral("%1.pnl").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QFile::remove(path);
        ASSERT_TRUE(ItemFile(path).create().ok());
    }

    // Own rows, one erased so the first position is not 1, then rows another
    // program wrote: too wide, trailing blanks, a NUL, text and reals in
    // number columns, numbers out of range, a blob.
    void fill()
    {
        // Positions matter to the checks below: the erased row had 1, own rows take 2 to 6 and the
        // foreign rows 7 to 10, nine records in all.
        ItemFile f(path);
        ASSERT_TRUE(f.open().ok());
        ASSERT_TRUE(f.addItem(QStringLiteral("gone first")).ok());
        ASSERT_TRUE(f.erase().ok());
        ASSERT_TRUE(f.addItem({}).ok()); // now the first record: blank everywhere
        ASSERT_TRUE(f.addItem(QStringLiteral("Alpha"), QStringLiteral("red"), 1250, 1, 4).ok());
        ASSERT_TRUE(f.addItem(QStringLiteral("alpha"), {}, -350, 0, 0).ok());
        ASSERT_TRUE(f.addItem(QString::fromUcs4(U"\U0001F600 smile"), QStringLiteral("Red"), 0, 2, 9).ok());
        ASSERT_TRUE(f.addItem({}, QStringLiteral("blue"), 99, 0, 0).ok());
        f.close();
        using V = QVariant;
        const QByteArray emptyBlob("");
        writeForeignRows(path,
            {
                { QString(30, 'x') + "   ", "blue   ", V(qint64(123456789)), V(999), V(5) },
                { "   ", QStringLiteral("a") + QChar(0) + "b", V(qint64(-123456789)), V(-4), V(0) },
                { "Alpha  ", QByteArray("A"), "12abc", V(2.75), "soon" },
                { emptyBlob, "", V(0.0), "", V(3) },
            });
    }

    QString path;
};

// What the buffer holds of `field` for each record, read the long way.
std::vector<FieldValue> throughTheBuffer(RecordFile& f, int field, FieldScan scan)
{
    std::vector<FieldValue> values;
    EXPECT_TRUE(f.setToStart().ok());
    bool first = true;
    ScanBound bound("throughTheBuffer", f.records());
    while (f.next().ok() && bound.more()) {
        // Skipping the first record goes by place, not by content. In the filled file the first
        // record is blank, so with both flags set it is the one record both rules hit, and
        // position 3 must still be returned.
        const bool skip = (scan.skipFirst && first) || (scan.skipBlank && f.buffer().isBlank(field));
        first = false;
        if (!skip)
            values.push_back({ f.position(), f.buffer().text(field), f.buffer().number(field) });
    }
    return values;
}

std::vector<FieldValue> byPosition(std::vector<FieldValue> values)
{
    // readField may answer in key order, while the scan runs by position. Positions are unique, so
    // an unstable sort gives one definite result.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    return values;
}

void expectSame(const std::vector<FieldValue>& got, const std::vector<FieldValue>& want, const std::string& what)
{
    // A fatal check, since the loop below indexes want by got's size and would run past the end of
    // a shorter list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].position, want[i].position) << what << " row " << i;
        EXPECT_EQ(got[i].text, want[i].text) << what << " position " << want[i].position;
        EXPECT_EQ(got[i].number, want[i].number) << what << " position " << want[i].position;
    }
}

void expectEveryFieldAsTheBufferHoldsIt(RecordFile& f, const char* state)
{
    for (int field = Name; field <= Day; ++field) {
        for (const FieldScan scan :
            { FieldScan {}, FieldScan { true, false }, FieldScan { false, true }, FieldScan { true, true } }) {
            const std::string what = std::string(state) + ", field " + std::to_string(field) + ", skip first "
                + std::to_string(scan.skipFirst) + ", skip blank " + std::to_string(scan.skipBlank);
            // Fresh for each pass, because readField adds to the vector it is given.
            std::vector<FieldValue> got;
            ASSERT_TRUE(f.readField(field, scan, got).ok()) << what;
            expectSame(byPosition(got), throughTheBuffer(f, field, scan), what);
        }
    }
}

TEST_F(RecordFieldTest, GivesWhatReadingWholeRecordsGivesForOwnAndForeignRows)
{
    fill();
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    expectEveryFieldAsTheBufferHoldsIt(f, "with keys");

    // Spot checks, so the comparison cannot pass on two equal mistakes.
    std::vector<FieldValue> names;
    ASSERT_TRUE(f.readField(Name, { true, true }, names).ok());
    std::map<qint64, QString> byPos;
    for (const FieldValue& v : names)
        byPos[v.position] = v.text;
    // Position 2 is the first record, and 6, 8 and 10 have blank names, which leaves 3, 4, 5, 7
    // and 9.
    EXPECT_EQ(byPos.size(), 5u) << "the first record and blanks are left out";
    EXPECT_EQ(byPos[7], QString(20, 'x')) << "cut to its width";
    EXPECT_EQ(byPos[9], QStringLiteral("Alpha")) << "trailing blanks removed";
    std::vector<FieldValue> amounts;
    ASSERT_TRUE(f.readField(Amount, {}, amounts).ok());
    // Sorted, index 5 is position 7 and index 6 is position 8, the first two foreign rows.
    amounts = byPosition(amounts);
    ASSERT_EQ(amounts.size(), 9u);
    EXPECT_EQ(amounts[5].number, 9999999) << "clamped to seven digits";
    EXPECT_EQ(amounts[6].number, -9999999);

    // Without indexes SQLite must walk the table; the result may not change.
    ASSERT_TRUE(f.append().ok());
    // append also added a tenth record from the buffer, and both ways of reading must now see it.
    expectEveryFieldAsTheBufferHoldsIt(f, "keys dropped");
    // Keys are rebuilt before the close, because a file closed without them is refused by the next
    // open.
    ASSERT_TRUE(f.buildKeys().ok());
    f.close();

    ASSERT_TRUE(f.open(Access::ReadOnly).ok());
    expectEveryFieldAsTheBufferHoldsIt(f, "read only");
}

TEST_F(RecordFieldTest, LeavesTheBufferThePositionAndAPhysicalScanAlone)
{
    ItemFile f(path);
    ASSERT_TRUE(f.open().ok());
    for (const char* name : { "one", "two", "three" })
        ASSERT_TRUE(f.addItem(QString::fromLatin1(name)).ok());
    ASSERT_TRUE(f.setToStart().ok());
    ASSERT_TRUE(f.next().ok());
    // An edit not written to the file shows whether readField loads records through this buffer:
    // the change would be lost.
    f.buffer().setText(Group, QStringLiteral("edited"));
    const Record before = f.buffer();

    std::vector<FieldValue> values;
    ASSERT_TRUE(f.readField(Name, {}, values).ok());
    EXPECT_EQ(values.size(), 3u);
    EXPECT_TRUE(f.buffer() == before);
    EXPECT_EQ(f.position(), 1);
    ASSERT_TRUE(f.next().ok());
    EXPECT_EQ(f.buffer().text(Name), QStringLiteral("two")) << "the scan goes on where it was";

    ASSERT_TRUE(f.readField(Name, {}, values).ok());
    EXPECT_EQ(values.size(), 6u) << "values are appended";
}

TEST_F(RecordFieldTest, EmptyFilesClosedFilesAndUnknownFields)
{
    ItemFile f(path);
    std::vector<FieldValue> values;
    EXPECT_EQ(f.readField(Name, {}, values).code, err::FileSystemError) << "not open";
    ASSERT_TRUE(f.open().ok());
    EXPECT_TRUE(f.readField(Name, { true, true }, values).ok());
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(f.readField(-1, {}, values).code, err::InvalidRecordDeclaration);
    EXPECT_EQ(f.readField(Day + 1, {}, values).code, err::InvalidRecordDeclaration);

    ASSERT_TRUE(f.addItem(QStringLiteral("only")).ok());
    // The vector is still empty from the calls above, so anything found in it now would come from
    // this call.
    ASSERT_TRUE(f.readField(Name, { true, false }, values).ok());
    EXPECT_TRUE(values.empty()) << "the one record is the first";
}

} // namespace
