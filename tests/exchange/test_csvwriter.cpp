// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"
#include "exchange/csvwriter.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace panelry;

// Compares CsvWriter's output byte for byte with what a CSV line must look like. formatAmount is
// checked alone, line() gives a record's bytes without a device, and write() followed by flush()
// sends them to a buffer. create() is checked for the error it returns when the folder does not
// exist.
TEST(CsvWriter, AmountsHaveTwoDecimalsAndALeadingMinus)
{
    // The -5 case guards the sign: -5 / 100 is 0 in integer division, so a minus taken from the
    // whole part would be lost and 0.05 would come out.
    const std::pair<qint64, const char*> cases[] = {
        { 0, "0.00" },
        { -300, "-3.00" },
        { 1250, "12.50" },
        { 5, "0.05" },
        { -5, "-0.05" },
        { 9999999, "99999.99" },
        { -9999999, "-99999.99" },
        { 100000, "1000.00" },
    };
    for (const auto& [hundredths, text] : cases)
        EXPECT_EQ(formatAmount(hundredths), QByteArray(text)) << hundredths;
}

TEST(CsvWriter, WritesEveryColumnInRecordOrder)
{
    Record r(catalogSchema());
    r.setText(cf::Title, QStringLiteral("  He said \"Hi\", then left"));
    // Digits in a text field are still quoted, whereas CreatedDate below is written bare: the
    // field's type decides, not its content.
    r.setText(cf::LendDate, QStringLiteral("80123"));
    r.setNumber(cf::BuyPrice, 0);
    r.setText(cf::GivenTo, QStringLiteral("Ann"));
    r.setText(cf::Category, QStringLiteral("Café Ñoño"));
    r.setNumber(cf::Value, -300);
    r.setText(cf::GraphicFile, QStringLiteral("covers/a.png"));
    r.setNumber(cf::Deleted, 1);
    r.setNumber(cf::CreatedDate, 80000);
    r.setNumber(cf::CreatedTime, 1);
    r.setNumber(cf::ChangedDate, -2);
    r.setNumber(cf::ChangedTime, 8640000);
    r.setNumber(cf::ListByStars, 7);
    r.setText(cf::Contents, QStringLiteral("one\r\ntwo\nthree"));
    // Each of the two quotes is doubled and the pair around the field added, which makes six
    // quotes at the end of the line.
    r.setText(cf::Songs, QStringLiteral("\"\""));

    CsvWriter writer(catalogSchema());
    const QByteArray expected
        = "\"  He said \"\"Hi\"\", then left\",\"80123\",0.00,\"Ann\",\"\","
          "\"Caf\xC3\xA9 \xC3\x91o\xC3\xB1o\",\"\",\"\",\"\",\"\",\"\",-3.00,\"\",\"\",\"\",\"\",\"\",\"\",\"\","
          "\"covers/a.png\",1,80000,1,-2,8640000,\"\",\"\",7,\"one\r\ntwo\nthree\",\"\",\"\"\"\"\"\"\r\n";
    EXPECT_EQ(writer.line(r), expected);
}

TEST(CsvWriter, BlankRecordIsQuotesAndZeros)
{
    Record r(catalogSchema());
    CsvWriter writer(catalogSchema());
    const QByteArray line = writer.line(r);
    // Counting commas gives the number of columns only because no blank field contains one.
    EXPECT_EQ(line.count(','), cf::Count - 1);
    EXPECT_TRUE(line.startsWith("\"\",\"\",0.00,\"\",\"\","));
    EXPECT_TRUE(line.endsWith(",\"\",\"\",0,\"\",\"\",\"\"\r\n"));
}

TEST(CsvWriter, DeviceGetsUtf8WithoutByteOrderMarkAndCrLfAfterEveryLine)
{
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    CsvWriter writer(catalogSchema());
    writer.setDevice(&buffer);
    Record r(catalogSchema());
    r.setText(cf::Title, QStringLiteral("Über"));
    ASSERT_TRUE(writer.write(r));
    r.setText(cf::Title, QStringLiteral("Zwei"));
    ASSERT_TRUE(writer.write(r));
    // Needed before the buffer is looked at, since written lines may not have reached the device
    // until then.
    ASSERT_TRUE(writer.flush());
    const QByteArray out = buffer.data();
    // The very first byte must be the quote, so a byte order mark would fail here.
    EXPECT_TRUE(out.startsWith("\"\xC3\x9C"
                               "ber\""));
    EXPECT_EQ(out.count("\r\n"), 2);
    EXPECT_TRUE(out.endsWith("\r\n"));
    // With two CR LF pairs counted above, exactly two LF bytes mean that none stands alone.
    EXPECT_EQ(out.count('\n'), 2);
}

TEST(CsvWriter, CreateReportsAMissingFolder)
{
    CsvWriter writer(catalogSchema());
    const Status status = writer.create(QStringLiteral("no-such-folder/list.CSV"));
    EXPECT_EQ(status.code, err::FileNotFound);
}
