// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 as older spreadsheets write it, byte by byte against the
// published code page, and every character it gives surviving our own export
// and import unchanged.
#include "catalog/catalogrecord.h"
#include "exchange/codepage1252.h"
#include "exchange/csvreader.h"
#include "exchange/csvwriter.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace panelry;

namespace {

// The code page's 0x80-0x9F, typed from the published table. The five bytes it
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control of the
// same value, as web browsers and the system's own converter decode them, so no
// byte is lost and none turns into a character that was never there.
constexpr char16_t Published[32] = {
    /* 80 */ 0x20AC, /* 81 */ 0x0081, /* 82 */ 0x201A, /* 83 */ 0x0192,
    /* 84 */ 0x201E, /* 85 */ 0x2026, /* 86 */ 0x2020, /* 87 */ 0x2021,
    /* 88 */ 0x02C6, /* 89 */ 0x2030, /* 8A */ 0x0160, /* 8B */ 0x2039,
    /* 8C */ 0x0152, /* 8D */ 0x008D, /* 8E */ 0x017D, /* 8F */ 0x008F,
    /* 90 */ 0x0090, /* 91 */ 0x2018, /* 92 */ 0x2019, /* 93 */ 0x201C,
    /* 94 */ 0x201D, /* 95 */ 0x2022, /* 96 */ 0x2013, /* 97 */ 0x2014,
    /* 98 */ 0x02DC, /* 99 */ 0x2122, /* 9A */ 0x0161, /* 9B */ 0x203A,
    /* 9C */ 0x0153, /* 9D */ 0x009D, /* 9E */ 0x017E, /* 9F */ 0x0178,
};

// What byte `b` stands for: the table above for 0x80-0x9F, else the Latin-1
// character of the same value.
char16_t expected(int b)
{
    return b >= 0x80 && b <= 0x9F ? Published[b - 0x80] : char16_t(b);
}

std::string hex(int b)
{
    return (QStringLiteral("0x") + QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()).toStdString();
}

std::string codePoint(QChar c)
{
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper().toStdString();
}

// The title of the one record in `line`, as the import reads it.
QString titleRead(const QByteArray& line)
{
    QBuffer buffer;
    buffer.setData(line);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(catalogSchema());
    reader.setDevice(&buffer);
    Record record(catalogSchema());
    if (const Status status = reader.read(record); !status) {
        ADD_FAILURE() << "the line was not read: " << status.text.toStdString();
        return {};
    }
    return record.text(cf::Title);
}

} // namespace

TEST(Windows1252, EveryByteDecodesToThePublishedCharacter)
{
    for (int b = 0; b <= 0xFF; ++b) {
        const char byte = char(b);
        const QString decoded = fromWindows1252(QByteArrayView(&byte, 1));
        ASSERT_EQ(decoded.size(), 1) << hex(b);
        EXPECT_EQ(decoded[0].unicode(), expected(b))
            << hex(b) << " gave " << codePoint(decoded[0]) << ", the code page has " << codePoint(QChar(expected(b)));
    }
}

// The bytes 0x80-0x9F inside a line that is therefore not UTF-8: the path a
// file from an older spreadsheet takes.
TEST(Windows1252, EverySpecialByteInAnImportedLine)
{
    for (int b = 0x80; b <= 0x9F; ++b) {
        const QByteArray line = "\"A" + QByteArray(1, char(b)) + "Z\"\r\n";
        const QString title = titleRead(line);
        ASSERT_EQ(title.size(), 3) << hex(b);
        EXPECT_EQ(title[1].unicode(), expected(b))
            << hex(b) << " was imported as " << codePoint(title[1]) << ", the code page has "
            << codePoint(QChar(expected(b)));
    }
}

// What a Windows-1252 byte stands for, exported by us and imported again. NUL is
// the one exception: a text field stores it as a blank.
TEST(Windows1252, EveryDecodedCharacterSurvivesExportAndImport)
{
    const CsvWriter writer(catalogSchema());
    for (int b = 0; b <= 0xFF; ++b) {
        const char byte = char(b);
        const QString title = QStringLiteral("A") + fromWindows1252(QByteArrayView(&byte, 1)) + QStringLiteral("Z");
        Record record(catalogSchema());
        record.setText(cf::Title, title);
        const QString back = titleRead(writer.line(record));
        if (b == 0)
            EXPECT_EQ(back, QStringLiteral("A Z"));
        else
            EXPECT_EQ(back, title) << hex(b) << " (" << codePoint(title[1]) << ") did not come back";
    }
}
