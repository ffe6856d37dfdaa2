// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/picture.h"

#include <gtest/gtest.h>

using panelry::Picture;

namespace {

// Checks how pictures, short format strings such as N$9.2B, turn stored values into text and typed
// text back into stored values. Amounts are stored as whole hundredths and dates as day numbers,
// so both travel as qint64. The number cases are tables run through parameterized tests, which
// build their pictures with pic(). Further tests cover round trips, text pictures, number pictures
// over text fields, and strings that give no picture at all.
Picture pic(const char* text)
{
    auto p = Picture::fromString(QString::fromUtf8(text));
    EXPECT_TRUE(p.has_value()) << text;
    // A bad picture has already failed the test above; the fallback lets the caller go on without
    // reading an empty optional.
    return p.value_or(Picture::text(0));
}

struct NumberFormatCase {
    const char* picture;
    qint64 value;
    const char* shown;
};

class PictureFormatNumber : public ::testing::TestWithParam<NumberFormatCase> { };

TEST_P(PictureFormatNumber, Shows)
{
    const auto& c = GetParam();
    EXPECT_EQ(pic(c.picture).format(c.value), QString::fromUtf8(c.shown));
}

// A trailing B blanks a zero, so N$9.2B shows 0 as nothing where N$9.2 shows $0.00. Whole numbers
// are padded on the left to the picture's width: n8 gives seven spaces and a 0. The width is no
// limit when showing, so n2 still shows all of 1234. A date picture shows nothing for 0 or below.
INSTANTIATE_TEST_SUITE_P(Cases, PictureFormatNumber,
    ::testing::Values(NumberFormatCase { "N$9.2B", 0, "" }, NumberFormatCase { "N$9.2B", 123450, "$1,234.50" },
        NumberFormatCase { "N$9.2B", 5, "$0.05" }, NumberFormatCase { "N$9.2B", -1200, "-$12.00" },
        // The largest stored amount is shown whole, never cut or replaced.
        NumberFormatCase { "N$9.2B", 9999999, "$99,999.99" }, NumberFormatCase { "N$9.2B", -9999999, "-$99,999.99" },
        NumberFormatCase { "N$9.2", 0, "$0.00" }, NumberFormatCase { "N9.2", 100000000, "1,000,000.00" },
        NumberFormatCase { "N3", 7, "  7" }, NumberFormatCase { "n3", 100, "100" },
        NumberFormatCase { "n8", 0, "       0" }, NumberFormatCase { "n2", 1234, "1234" },
        NumberFormatCase { "d2", 4, "01/01/1801" }, NumberFormatCase { "D2", 0, "" },
        NumberFormatCase { "d2", -3, "" }));

struct ParseCase {
    const char* picture;
    const char* typed;
    // No value means the typed text must be refused. Blank input is not refused: it reads as 0.
    std::optional<qint64> value;
};

class PictureParseNumber : public ::testing::TestWithParam<ParseCase> { };

TEST_P(PictureParseNumber, Reads)
{
    const auto& c = GetParam();
    EXPECT_EQ(pic(c.picture).parseNumber(QString::fromUtf8(c.typed)), c.value) << c.picture << " '" << c.typed << "'";
}

// Typed amounts come back in hundredths: 12.5 is 1250 and .05 is 5. The dollar sign and the group
// commas may be left out, and the minus may stand on either side of the dollar sign. The width of
// 9 covers 99,999.99, so 9999999 is the largest value taken.
INSTANTIATE_TEST_SUITE_P(Amounts, PictureParseNumber,
    ::testing::Values(ParseCase { "N$9.2B", "", 0 }, ParseCase { "N$9.2B", "   ", 0 },
        ParseCase { "N$9.2B", "12", 1200 }, ParseCase { "N$9.2B", "12.5", 1250 }, ParseCase { "N$9.2B", ".05", 5 },
        ParseCase { "N$9.2B", "$1,234.50", 123450 }, ParseCase { "N$9.2B", "1234.50", 123450 },
        ParseCase { "N$9.2B", " $7.00 ", 700 }, ParseCase { "N$9.2B", "-$12.00", -1200 },
        ParseCase { "N$9.2B", "$-12", -1200 }, ParseCase { "N$9.2B", "99999.99", 9999999 },
        ParseCase { "N$9.2B", "$99,999.99", 9999999 },
        ParseCase { "N$9.2B", "100000", std::nullopt }, // beyond what the field holds
        ParseCase { "N$9.2B", "1.234", std::nullopt }, // more places than the picture
        ParseCase { "N$9.2B", "12,34.00", std::nullopt }, // misplaced group comma
        ParseCase { "N$9.2B", "abc", std::nullopt }, ParseCase { "N$9.2B", "$", std::nullopt },
        ParseCase { "N$9.2B", "1.2.3", std::nullopt }, ParseCase { "N$9.2B", "--5", std::nullopt },
        ParseCase { "N$9.2B", "99999999999999999999999", std::nullopt }));

// In a whole-number picture the minus takes up one of the places: n3 takes -12 but refuses -123.
// Amounts differ, as N$9.2B takes -$99,999.99.
INSTANTIATE_TEST_SUITE_P(Numbers, PictureParseNumber,
    ::testing::Values(ParseCase { "n6", "42", 42 }, ParseCase { "n6", " 000042 ", 42 }, ParseCase { "n6", "", 0 },
        ParseCase { "n6", "1234567", std::nullopt }, ParseCase { "n6", "4.2", std::nullopt },
        ParseCase { "n6", "1,000", std::nullopt }, ParseCase { "n3", "-12", -12 },
        ParseCase { "n3", "-123", std::nullopt }));

// Month and day may have one digit, but the year needs four. Slash and dash both work as
// separators, though not mixed in one date. 12/28/1800 is a real date but would be day 0, so it is
// refused and not mixed up with an empty field.
INSTANTIATE_TEST_SUITE_P(Dates, PictureParseNumber,
    ::testing::Values(ParseCase { "d2", "01/01/1801", 4 }, ParseCase { "d2", "1/1/1801", 4 },
        ParseCase { "d2", "12/29/1800", 1 }, ParseCase { "d2", "12/28/1800", std::nullopt }, ParseCase { "d2", "", 0 },
        ParseCase { "d2", "02/29/2000", 72746 }, ParseCase { "d2", "02/29/1900", std::nullopt },
        ParseCase { "d2", "02/30/2001", std::nullopt }, ParseCase { "d2", "13/01/2001", std::nullopt },
        ParseCase { "d2", "00/10/2001", std::nullopt }, ParseCase { "d2", "10/00/2001", std::nullopt },
        ParseCase { "d2", "10/5/01", std::nullopt }, ParseCase { "d2", "10/5-2001", std::nullopt },
        ParseCase { "d2", "10-05-2001", 73330 }, ParseCase { "d2", "tomorrow", std::nullopt }));

TEST(Picture, DatesRoundTripThroughTheirText)
{
    const Picture date = pic("d2");
    // Day 2958464 is 28 December 9900, still a four-digit year, so the text is MM/DD/YYYY with ten
    // characters throughout.
    for (qint64 day : { 1LL, 4LL, 36529LL, 72746LL, 73000LL, 2958464LL }) {
        const QString shown = date.format(day);
        EXPECT_EQ(shown.size(), 10) << shown.toStdString();
        EXPECT_EQ(date.parseNumber(shown), day) << shown.toStdString();
    }
}

TEST(Picture, AmountsRoundTripThroughTheirText)
{
    const Picture amount = pic("N$9.2B");
    for (qint64 value : { 1LL, 99LL, 100LL, 123456LL, 9999999LL, -1LL, -9999999LL }) {
        const QString shown = amount.format(value);
        EXPECT_EQ(amount.parseNumber(shown), value) << shown.toStdString();
        EXPECT_LE(shown.size(), amount.inputWidth());
    }
    // The width counts the minus and the dollar sign too: 11 characters, two more than the 9 in
    // the picture.
    EXPECT_EQ(amount.inputWidth(), QStringLiteral("-$99,999.99").size());
}

// Text too long for its picture is cut, both when shown and when typed, where a number too long is
// refused.
TEST(Picture, TextPicturesShowAndKeepTheFirstCharacters)
{
    const Picture s9 = pic("s9");
    EXPECT_EQ(s9.kind(), Picture::Kind::Text);
    EXPECT_EQ(s9.format(QStringLiteral("Publishers")), QStringLiteral("Publisher"));
    EXPECT_EQ(s9.format(QStringLiteral("Comic")), QStringLiteral("Comic"));
    EXPECT_EQ(s9.parseText(QStringLiteral("Storylines")), QStringLiteral("Storyline"));
    EXPECT_EQ(s9.inputWidth(), 9);
    // A character outside the basic plane counts once and is never split.
    const QString wide = QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("cdefghij");
    // These are three characters but four UTF-16 units, as the emoji is a surrogate pair. A cut by
    // QString size would leave half of it.
    EXPECT_EQ(pic("s3").format(wide), QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(pic("s2").format(wide), QStringLiteral("ab"));
    EXPECT_EQ(pic("s0").format(wide), QString());
}

// Over a text field, format() reads the number from the string's digits and parseText() gives
// digits back. An empty string stays empty both ways and does not become "0".
TEST(Picture, NumericPicturesOverTextFieldsKeepDigits)
{
    // The purchase date is a text field holding the day number's digits.
    const Picture date = pic("d2");
    EXPECT_EQ(date.format(QStringLiteral("4")), QStringLiteral("01/01/1801"));
    EXPECT_EQ(date.format(QString()), QString());
    EXPECT_EQ(date.parseText(QStringLiteral("01/01/1801")), QStringLiteral("4"));
    EXPECT_EQ(date.parseText(QString()), QString());
    EXPECT_EQ(date.parseText(QStringLiteral("02/31/1999")), std::nullopt);
}

TEST(Picture, UnknownPicturesAreRefused)
{
    // Among these, N$2.2 asks for two decimal places in a width that can't hold them and the
    // point. A width of 0 is refused for n but accepted for s, as the s0 case above shows.
    for (const char* text : { "", "x9", "s", "N$", "N$2.2", "d3", "s-1", "N$9.2Q", "n0" })
        EXPECT_FALSE(Picture::fromString(QString::fromUtf8(text)).has_value()) << text;
}

} // namespace
