// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/record.h"

#include <gtest/gtest.h>

using namespace panelry;

namespace {

// Checks how a record fits values into its declared fields and how it prints them as one
// fixed-width line. The tests share a four-field schema, built once on first use and then read by
// each test. A value goes in through setText or setNumber, which cut or clamp it on the way, and
// comes back through text, number or image. Fields are addressed by index, so the enumerators that
// follow must keep the schema's order.
const Schema& smallSchema()
{
    static const Schema s {QStringLiteral("Items"),
                           {{QStringLiteral("Name"), FieldType::Text, 5},
                            {QStringLiteral("Price"), FieldType::Decimal, 0},
                            {QStringLiteral("Flag"), FieldType::Byte, 0},
                            {QStringLiteral("Day"), FieldType::Long, 0}},
                           {}};
    return s;
}

enum { Name, Price, Flag, Day };

} // namespace

TEST(Record, TextIsCutToWidthInCodePointsAndTrailingBlanksGo)
{
    const QString clef = QString::fromUcs4(U"\U0001D11E");  // one character, two UTF-16 units
    const struct {
        QString in;
        QString stored;
    } cases[] = {
        {QStringLiteral("abc  "), QStringLiteral("abc")},
        {QStringLiteral("abcdefgh"), QStringLiteral("abcde")},
        {QStringLiteral("ab   cd"), QStringLiteral("ab")},            // cut, then trimmed
        {QStringLiteral("  ab"), QStringLiteral("  ab")},             // leading blanks stay
        {clef + clef + clef + clef + clef + clef, clef + clef + clef + clef + clef},
        {QStringLiteral("abcd") + clef + QStringLiteral("x"), QStringLiteral("abcd") + clef},
        {QStringLiteral("abcde") + clef, QStringLiteral("abcde")},   // never half a pair
        {QString(), QString()},
    };
    // One record serves the whole table, so each setText must replace the earlier value in full.
    // The last case stores a null string over "abcde" and expects an empty text back.
    Record r(smallSchema());
    for (const auto& c : cases) {
        r.setText(Name, c.in);
        EXPECT_EQ(r.text(Name), c.stored) << c.in.toStdString();
    }
}

TEST(Record, UnsafeCharactersAreStoredSafely)
{
    Record r(smallSchema());
    r.setText(Name, QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(r.text(Name), QStringLiteral("a b"));
    r.setText(Name, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));  // lone high surrogate
    EXPECT_EQ(r.text(Name), QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b"));
    r.setText(Name, QString(QChar(0xDC00)));  // lone low surrogate
    EXPECT_EQ(r.text(Name), QString(QChar(QChar::ReplacementCharacter)));
    r.setText(Name, QStringLiteral("a\tb\nc"));  // other controls are kept as typed
    EXPECT_EQ(r.text(Name), QStringLiteral("a\tb\nc"));
    // The literal is split in two because a hex escape takes in every hex digit that follows:
    // \xfeab would be read as one number.
    r.setText(Name, QString::fromUtf8("\xff\xfe" "ab"));  // not UTF-8: replaced on the way in
    EXPECT_EQ(r.text(Name), QString(2, QChar(QChar::ReplacementCharacter)) + QStringLiteral("ab"));
}

TEST(Record, NumbersAreClampedToTheirType)
{
    // Price holds seven digits, Flag 0 to 255 and Day a signed 32-bit number. Inputs are 64-bit so
    // that 2147483648 arrives whole and is clamped to 2147483647 instead of wrapping.
    const struct {
        int field;
        qint64 in, stored;
    } cases[] = {
        {Price, 9999999, 9999999},    {Price, 10000000, 9999999}, {Price, -10000000, -9999999},
        {Price, -1, -1},              {Flag, 255, 255},           {Flag, 256, 255},
        {Flag, -1, 0},                {Day, 2147483647, 2147483647}, {Day, 2147483648LL, 2147483647},
        {Day, -2147483649LL, -2147483648LL},
    };
    Record r(smallSchema());
    for (const auto& c : cases) {
        r.setNumber(c.field, c.in);
        EXPECT_EQ(r.number(c.field), c.stored) << c.field << " " << c.in;
    }
    r.setNumber(Name, 5);  // a text field has no number
    EXPECT_EQ(r.number(Name), 0);
    r.setText(Price, QStringLiteral("x"));
    EXPECT_TRUE(r.text(Price).isEmpty());
}

TEST(Record, ImageIsFixedWidthInDeclarationOrder)
{
    Record r(smallSchema());
    EXPECT_EQ(smallSchema().imageSize(), 5 + 8 + 3 + 11);
    // Five blanks for Name, then a sign place and seven digits for Price, three digits for Flag,
    // and a sign place and ten digits for Day. The sign place is blank unless the number is
    // negative.
    EXPECT_EQ(r.image(), QStringLiteral("      0000000000 0000000000"));
    r.setText(Name, QStringLiteral("ab"));
    r.setNumber(Price, -1250);
    r.setNumber(Flag, 7);
    r.setNumber(Day, 80000);
    EXPECT_EQ(r.image(), QStringLiteral("ab   -0001250007 0000080000"));
    EXPECT_EQ(r.image().size(), smallSchema().imageSize());

    const QString clef = QString::fromUcs4(U"\U0001D11E");
    r.setText(Name, clef);
    EXPECT_TRUE(r.image().startsWith(clef + QStringLiteral("    -")));  // a pair takes one place
}

TEST(Record, UpperCasingKeepsEveryPosition)
{
    Record r(smallSchema());
    // Full Unicode upper casing turns ß into SS, which would make six characters and push later
    // fields along; ß therefore stays, and the name still fills five places.
    r.setText(Name, QString::fromUtf8("straß"));
    EXPECT_EQ(r.upperCased().text(Name), QString::fromUtf8("STRAß"));
    EXPECT_EQ(r.upperImage().size(), r.image().size());
    EXPECT_TRUE(r.upperImage().startsWith(QString::fromUtf8("STRAß")));
    EXPECT_EQ(upperSameLength(QString::fromUtf8("éa")), QString::fromUtf8("ÉA"));
    // The original is untouched.
    EXPECT_EQ(r.text(Name), QString::fromUtf8("straß"));
}

TEST(Record, CopiesAreExactAndCompareEqual)
{
    Record a(smallSchema());
    a.setText(Name, QStringLiteral("x"));
    a.setNumber(Day, 4);
    Record b(smallSchema());
    EXPECT_NE(a, b);
    b.copyFrom(a);
    EXPECT_EQ(a, b);
    Record c = a;  // the byte copy the editing logic keeps
    a.setNumber(Day, 5);
    EXPECT_EQ(c.number(Day), 4);
    EXPECT_NE(a, c);
    a.clear();
    EXPECT_TRUE(a.isBlank(Name));
    EXPECT_TRUE(a.isBlank(Day));
    EXPECT_EQ(a, Record(smallSchema()));
}
