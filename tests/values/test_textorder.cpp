// SPDX-License-Identifier: GPL-3.0-or-later
// The no-case order's shortcuts (ASCII, a shared beginning, texts equal but for
// case) give what its definition gives, on UTF-16 text as the lists compare it
// and on UTF-8 as the catalogue's keys do: the order is stored in every file's
// keys, so a shortcut that decided otherwise would break them.
#include "values/textorder.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Both ways round, in both encodings, against the definition.
void expectSameOrder(const QString& a, const QString& b)
{
    const int full = sign(compareNoCaseFull(a, b));
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    EXPECT_EQ(sign(compareNoCase(a, b)), full) << a.toStdString() << " / " << b.toStdString();
    EXPECT_EQ(sign(compareNoCase(b, a)), -full) << b.toStdString() << " / " << a.toStdString();
    EXPECT_EQ(sign(compareNoCaseUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), full)
        << a.toStdString() << " / " << b.toStdString();
    EXPECT_EQ(sign(compareNoCaseUtf8(ub.constData(), int(ub.size()), ua.constData(), int(ua.size()))), -full)
        << b.toStdString() << " / " << a.toStdString();
}

TEST(NoCaseShortcuts, OrderAsTheDefinitionOnATableOfCases)
{
    const QStringList texts = {
        "", " ", "a", "A", "b", "Z", "z", "0", "9", "10", "2", "Astérix 12", "Astérix 13", "ASTÉRIX 12",
        "astérix 12", "Astérix  12", "Astérix", "Asterix 12", "Éclair", "éclair", "ÉCLAIR", "Eclair", "Edge", "Ézra",
        "éa", "ea", "e\u0301a", "e\u0301clair", "Zoë", "ZOË", "Zoe\u0308", "Straße", "STRASSE", "strasse", "ẞ",
        "Ǆemal", "ǅemal", "ǆemal", "ſun", "sun", "İstanbul", "istanbul", "Kelvin", "\u212Aelvin", "Ωmega", "ωmega",
        "Ohm \u2126", "Ohm ω", "東京 1", "東京 2", "東京", "Москва", "МОСКВА", "москва 2", "😀 smile", "😀 Smile",
        "😁 smile", "ﬁne", "fine", "FINE", "[x]", "_x", "`x", "{x}", "~x", "a-b", "a_b", "a.b", "a,b", "ａ", "Ａ",
        "x\u0301\u0323", "x\u0323\u0301", "ᾳ", "ᾼ", "αι", "e\u0344", "ΐ", "ϊ\u0301", "ſ", "s", "S", "ﬀ", "ff",
        "Les Aventures de Tintin 20", "Les aventures de Tintin 20", "Les Aventures de Tintín 20",
    };
    for (const QString& a : texts)
        for (const QString& b : texts)
            expectSameOrder(a, b);
}

// Every letter of the Basic Multilingual Plane beside its other cases, alone and
// after a shared beginning: where the equal-but-case shortcut would err first.
TEST(NoCaseShortcuts, EveryLetterBesideItsOtherCases)
{
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || !QChar::isLetter(c))
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        for (const QString& other : { one.toUpper(), one.toLower(), one.toCaseFolded() }) {
            if (other == one)
                continue;
            const int full = sign(compareNoCaseFull(one, other));
            ASSERT_EQ(sign(compareNoCase(one, other)), full) << std::hex << unsigned(c);
            const QString shared = QStringLiteral("Tome ") + one + u'1', sharedOther = QStringLiteral("Tome ") + other + u'2';
            ASSERT_EQ(sign(compareNoCase(shared, sharedOther)), sign(compareNoCaseFull(shared, sharedOther)))
                << std::hex << unsigned(c);
            const QByteArray ua = one.toUtf8(), ub = other.toUtf8();
            ASSERT_EQ(sign(compareNoCaseUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))), full)
                << std::hex << unsigned(c);
        }
    }
}

// Every character of the Basic Multilingual Plane first, against a few others
// first: where the base letters decide at once.
TEST(NoCaseShortcuts, EveryCharacterFirstAgainstOthersFirst)
{
    const QStringList others = { "a", "m", "z", "É", "é", "e\u0301", "_", "0", "東", "Ω", "ß", "ﬁ" };
    for (char32_t c = 0x20; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&c, 1) + QStringLiteral("x");
        const QByteArray utf8 = text.toUtf8();
        for (const QString& other : others) {
            const QString against = other + QStringLiteral("y");
            const QByteArray againstUtf8 = against.toUtf8();
            const int full = sign(compareNoCaseFull(text, against));
            ASSERT_EQ(sign(compareNoCase(text, against)), full) << std::hex << unsigned(c) << " / " << other.toStdString();
            ASSERT_EQ(sign(compareNoCaseUtf8(utf8.constData(), int(utf8.size()), againstUtf8.constData(),
                          int(againstUtf8.size()))),
                full)
                << std::hex << unsigned(c) << " / " << other.toStdString();
        }
    }
}

// Bytes that are no UTF-8 compare as the decoder reads them, shortcut or not.
TEST(NoCaseShortcuts, BrokenUtf8ComparesAsDecoded)
{
    const QByteArray cases[] = { "caf\xC3", "caf\xC3\xA9", "caf\xA9", "caf\xE9", "caf\xF0\x9F", "cafe", "CAF\xC3\xA9",
        "caf\xC0\xA9", "caf\xED\xA0\x80" };
    for (const QByteArray& a : cases)
        for (const QByteArray& b : cases) {
            const int full = sign(compareNoCaseFull(QString::fromUtf8(a), QString::fromUtf8(b)));
            EXPECT_EQ(sign(compareNoCaseUtf8(a.constData(), int(a.size()), b.constData(), int(b.size()))), full)
                << a.toHex().toStdString() << " / " << b.toHex().toStdString();
        }
}

} // namespace
} // namespace panelry::test
