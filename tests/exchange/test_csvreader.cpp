// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QVariant>
#include <limits>
#include <vector>

using namespace panelry;
using panelry::test::ScanBound;

namespace {

// Feeds CSV bytes to a CsvReader and compares the records that come out with expected field
// values. readAll puts the bytes in a memory buffer and reads records until the reader reports
// that none is left; the table of input rules, the 10 MB field and the round trip through
// CsvWriter all go through it. Number parsing is checked directly on parseNumber, and a failed
// open directly on the reader. Amounts are compared in hundredths, so 12.5 in the input is 1250 in
// a record.
std::vector<Record> readAll(const QByteArray& bytes)
{
    // Declared before the reader, so it is destroyed after it: the reader works on this buffer by
    // pointer.
    QBuffer buffer;
    // Must come before open(), because QBuffer ignores setData() while it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(catalogSchema());
    reader.setDevice(&buffer);
    std::vector<Record> rows;
    // One record serves every read, so a value left over from the line before would show up in the
    // next row. The unterminated quote case relies on this: its first row has a BuyPrice of 200
    // and its second, which lacks the column, must give 0.
    Record r(catalogSchema());
    // Every record takes at least one byte of the input, or is the last one.
    ScanBound bound("readAll", bytes.size() + 1);
    for (;;) {
        const Status status = reader.read(r);
        if (!status) {
            // The end of the input arrives as a failed status with this code. Any other code fails
            // the test, yet the rows read so far are still returned; an ASSERT would not compile
            // in a function that returns a value.
            EXPECT_EQ(status.code, err::RecordNotAvailable);
            break;
        }
        rows.push_back(r);
        if (!bound.more())
            break;
    }
    return rows;
}

// Columns 2 .. 31 of a blank exported line with its line end: ",\"\",0.00,...".
QByteArray restOfLine()
{
    const QByteArray line = CsvWriter(catalogSchema()).line(Record(catalogSchema()));
    // A blank line starts with two quotes, so the first comma is at index 2 and is kept, ready to
    // be put behind a title. The CR LF is kept too; callers that append more columns remove it
    // with chopped(2).
    return line.mid(line.indexOf(','));
}

// One expected field: row is an index into what readAll returns, and the type held in value
// decides whether the field is read as text or as a number.
struct Check {
    int row;
    int field;
    QVariant value; // QString for text, qint64 for numbers
};

// rows must match exactly, while only the fields listed in checks are compared. An input with NUL
// bytes needs an explicit length, since a plain literal would end at the first NUL.
struct ReaderCase {
    const char* name;
    QByteArray input;
    int rows;
    std::vector<Check> checks;
};

QString str(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Whole inputs with the rows they must give. Encoding is decided for each line: one byte that is
// not valid UTF-8, even in an ignored column, makes the entire line Windows-1252, so the bytes C3
// A9 in its title become two characters instead of one. A number ends at the first character that
// does not fit: 12abc in an amount gives 1200, and 1e9 in a date column gives 1.
TEST(CsvReader, ReadingRulesAndBadInput)
{
    const QByteArray q = "\"";
    // Some literals are split after a hex escape because the escape takes in all hex digits that
    // follow: without the split, the c and d after \x1A would become part of the number.
    const ReaderCase cases[] = {
        { "empty file", "", 0, {} },
        { "no line end after the last line", "\"A\",\"x\"", 1,
            { { 0, cf::Title, str("A") }, { 0, cf::LendDate, str("x") } } },
        { "blanks, tabs and CR before a field", " \t\r\"A\", \t\"x\",\r 12.5", 1,
            { { 0, cf::Title, str("A") }, { 0, cf::LendDate, str("x") }, { 0, cf::BuyPrice, qint64(1250) } } },
        { "doubled quote and text after the closing quote", "\"a\"\"b\"xyz ,\"c\" \"d\"\r\n", 1,
            { { 0, cf::Title, str("a\"b") }, { 0, cf::LendDate, str("c") } } },
        { "commas and line breaks inside quotes", "\"a,b\r\nc\nd\",\"x\"\r\n\"next\"\r\n", 2,
            { { 0, cf::Title, str("a,b\r\nc\nd") }, { 0, cf::LendDate, str("x") }, { 1, cf::Title, str("next") } } },
        { "leading blanks inside quotes are kept", "\"  A\"\r\n", 1, { { 0, cf::Title, str("  A") } } },
        { "unterminated quote runs to the end of the file", "\"one\",\"\",2\r\n\"never closed,1.00\r\nmore", 2,
            { { 0, cf::BuyPrice, qint64(200) }, { 1, cf::Title, str("never closed,1.00\r\nmore") },
                { 1, cf::BuyPrice, qint64(0) } } },
        { "quote inside an unquoted field", "ab\"cd,x\"y\r\n", 1,
            { { 0, cf::Title, str("ab\"cd") }, { 0, cf::LendDate, str("x\"y") } } },
        { "unquoted field loses the line end's CR and trailing blanks", "abc  \r\n", 1,
            { { 0, cf::Title, str("abc") } } },
        { "NUL bytes are dropped, a line of them is blank", QByteArray("\"A\0B\",C\0D\r\n\0\0\r\n\"E\"", 18), 2,
            { { 0, cf::Title, str("AB") }, { 0, cf::LendDate, str("CD") }, { 1, cf::Title, str("E") } } },
        { "missing columns are blank or 0", "\"Only a title\"\r\n", 1,
            { { 0, cf::Title, str("Only a title") }, { 0, cf::Value, qint64(0) }, { 0, cf::Songs, str("") },
                { 0, cf::Deleted, qint64(0) } } },
        { "extra columns are ignored", "\"T\"" + restOfLine().chopped(2) + ",\"extra\",9\r\n\"U\"\r\n", 2,
            { { 0, cf::Title, str("T") }, { 0, cf::Songs, str("") }, { 1, cf::Title, str("U") } } },
        { "blank lines are skipped", "\r\n\r\n\"A\"\r\n   \r\n\n\t\r\n\"B\"\r\n\r\n", 2,
            { { 0, cf::Title, str("A") }, { 1, cf::Title, str("B") } } },
        { "a line of bare commas is a record", ",,,\r\n", 1, { { 0, cf::Title, str("") } } },
        { "lone CR before a field is skipped, inside quotes kept", "\"A\rB\",\r\"x\"\r\n", 1,
            { { 0, cf::Title, str("A\rB") }, { 0, cf::LendDate, str("x") } } },
        { "Ctrl-Z outside quotes ends the file", "\"A\"\r\n\x1A\"B\"\r\n", 1, { { 0, cf::Title, str("A") } } },
        { "Ctrl-Z after a comma ends the line and the file", "\"A\",\x1A\"x\"\r\n\"B\"", 1,
            { { 0, cf::Title, str("A") }, { 0, cf::LendDate, str("") } } },
        { "Ctrl-Z in an unquoted field ends the file",
            "ab\x1A"
            "cd\r\n\"B\"",
            1, { { 0, cf::Title, str("ab") } } },
        { "Ctrl-Z inside quotes is text",
            "\"A\x1A"
            "B\"\r\n\"C\"\r\n",
            2,
            { { 0, cf::Title,
                  str("A\x1A"
                      "B") },
                { 1, cf::Title, str("C") } } },
        { "non-numbers in numeric columns",
            "\"A\",\"\",abc,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",12abc" + QByteArray(8, ',') + ",yes,x,-,1e9,\r\n",
            1,
            { { 0, cf::BuyPrice, qint64(0) }, { 0, cf::Value, qint64(1200) }, { 0, cf::Deleted, qint64(0) },
                { 0, cf::CreatedDate, qint64(0) }, { 0, cf::CreatedTime, qint64(0) },
                { 0, cf::ChangedDate, qint64(1) } } },
        { "a byte order mark in front is skipped, one starting a later field is text",
            "\xEF\xBB\xBF\"A\"\r\n\"\xEF\xBB\xBF"
            "B\",\xEF\xBB\xBF"
            "C\r\n",
            2,
            { { 0, cf::Title, str("A") }, { 1, cf::Title, QChar(0xFEFF) + str("B") },
                { 1, cf::LendDate, QChar(0xFEFF) + str("C") } } },
        { "Windows-1252 line", "\"Caf\xE9 \x93Noir\x94 \x80 5\"\r\n", 1, { { 0, cf::Title, str("Café “Noir” € 5") } } },
        { "UTF-8 and Windows-1252 lines in one file", "\"Caf\xC3\xA9\"\r\n\"Caf\xE9\"\r\n\"Na\xC3\xAFve\"\r\n", 3,
            { { 0, cf::Title, str("Café") }, { 1, cf::Title, str("Café") }, { 2, cf::Title, str("Naïve") } } },
        { "invalid UTF-8 in an ignored column still decides the line",
            "\"Caf\xC3\xA9\"" + restOfLine().chopped(2) + ",\"\xE9\"\r\n", 1, { { 0, cf::Title, str("CafÃ©") } } },
        { "over-long text is cut to the field's width", q + QByteArray(150, 'x') + q + ",\"" + QByteArray(30, '7') + q,
            1, { { 0, cf::Title, QString(100, 'x') }, { 0, cf::LendDate, QString(20, '7') } } },
        { "over-long accented text is cut by characters", q + QByteArray("\xC3\xA9").repeated(150) + q, 1,
            { { 0, cf::Title, QString(100, QChar(0xE9)) } } },
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Record> rows = readAll(c.input);
        // Ends the whole test on a wrong count, which keeps the row indexes used below within the
        // vector.
        ASSERT_EQ(int(rows.size()), c.rows);
        for (const Check& check : c.checks) {
            const Record& r = rows[size_t(check.row)];
            if (check.value.typeId() == QMetaType::QString)
                EXPECT_EQ(r.text(check.field), check.value.toString()) << "field " << check.field;
            else
                EXPECT_EQ(r.number(check.field), check.value.toLongLong()) << "field " << check.field;
        }
    }
}

// Decimal results are hundredths, rounded at the third decimal (0.005 gives 1, 1.999 gives 200)
// and held within 9999999 either way. Long values stop at the 32-bit limits. A Byte outside 0 to
// 255 becomes 1 instead of the nearest limit, so both 256 and -1 give 1, while 3.9 loses its
// fraction. A comma ends the number, so 12,5 is 1200.
TEST(CsvReader, NumbersAreBase10TextWithDefinedValuesOutOfRange)
{
    constexpr qint64 LongMax = std::numeric_limits<qint32>::max();
    constexpr qint64 LongMin = std::numeric_limits<qint32>::min();
    const struct {
        const char* text;
        FieldType type;
        qint64 value;
    } cases[] = {
        { "12.50", FieldType::Decimal, 1250 },
        { "-3", FieldType::Decimal, -300 },
        { " +4.5", FieldType::Decimal, 450 },
        { "0.005", FieldType::Decimal, 1 },
        { "-0.004", FieldType::Decimal, 0 },
        { "1.999", FieldType::Decimal, 200 },
        { ".75", FieldType::Decimal, 75 },
        { "99999.99", FieldType::Decimal, 9999999 },
        { "100000", FieldType::Decimal, 9999999 },
        { "-123456789012345678901234", FieldType::Decimal, -9999999 },
        { "12,5", FieldType::Decimal, 1200 },
        { "", FieldType::Decimal, 0 },
        { "$5", FieldType::Decimal, 0 },
        { "255", FieldType::Byte, 255 },
        { "0", FieldType::Byte, 0 },
        { "256", FieldType::Byte, 1 },
        { "-1", FieldType::Byte, 1 },
        { "3.9", FieldType::Byte, 3 },
        { "-2147483648", FieldType::Long, LongMin },
        { "2147483648", FieldType::Long, LongMax },
        { "99999999999999999999", FieldType::Long, LongMax },
        { "80123", FieldType::Long, 80123 },
        { "0x10", FieldType::Long, 0 },
        { "007", FieldType::Long, 7 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(QByteArrayView(c.text), c.type), c.value) << c.text;
}

// The title, 27 commas and one more comma put the long text in column index 28, which is Contents;
// Rating and Songs follow as 29 and 30.
TEST(CsvReader, TenMegabyteFieldIsCutAndTheFileReadsOn)
{
    // A history column of 10 MB, then the remaining columns and a second line.
    QByteArray line = "\"Big\"" + QByteArray(27, ',') + ",\"";
    line += QByteArray(10 * 1024 * 1024, 'h');
    line += "\",\"First\",\"Story\"\r\n\"Small\"\r\n";
    const std::vector<Record> rows = readAll(line);
    ASSERT_EQ(rows.size(), 2u);
    // The text is cut at 3000 characters, but the reader must still consume the rest up to the
    // closing quote. If it stopped at the cut, the remaining h's would spill into the next columns
    // and the two checks below would fail.
    EXPECT_EQ(rows[0].text(cf::Contents), QString(3000, 'h'));
    EXPECT_EQ(rows[0].text(cf::Rating), QStringLiteral("First"));
    EXPECT_EQ(rows[0].text(cf::Songs), QStringLiteral("Story"));
    EXPECT_EQ(rows[1].text(cf::Title), QStringLiteral("Small"));
}

// Writes a record full of awkward values and expects an equal one back, which ties the writer's
// quoting and number format to the reader's rules.
TEST(CsvReader, WrittenLinesReadBackEqual)
{
    Record r(catalogSchema());
    r.setText(cf::Title, QStringLiteral("  \"Quoted\", with comma"));
    r.setText(cf::Contents, QStringLiteral("CR LF\r\nLF\nend"));
    // The omega does not exist in Windows-1252, so this text survives only if the line is written
    // and read as UTF-8.
    r.setText(cf::Category, QStringLiteral("Ærø — “Ω”"));
    // The lowest amount the reader accepts, -99999.99 on the line; one hundredth less would be
    // pulled back to it.
    r.setNumber(cf::Value, -9999999);
    r.setNumber(cf::BuyPrice, 1);
    r.setNumber(cf::Deleted, 255);
    r.setNumber(cf::ChangedDate, std::numeric_limits<qint32>::min());
    // This character takes three bytes in UTF-8, so a limit counted in bytes would cut the text
    // sooner than one counted in characters.
    r.setText(cf::Songs, QString(5000, QChar(0x263A)));
    const CsvWriter writer(catalogSchema());
    // The blank record comes second so that anything kept from the full one before it would make
    // the last comparison fail.
    const std::vector<Record> rows = readAll(writer.line(r) + writer.line(Record(catalogSchema())));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], r);
    EXPECT_EQ(rows[1], Record(catalogSchema()));
}

TEST(CsvReader, OpenReportsAMissingFile)
{
    CsvReader reader(catalogSchema());
    EXPECT_EQ(reader.open(QStringLiteral("missing.CSV")).code, err::FileNotFound);
    Record r(catalogSchema());
    // Reading after a failed open gives the same code as the end of a file, so a read loop ends
    // without a special case.
    EXPECT_EQ(reader.read(r).code, err::RecordNotAvailable);
}
