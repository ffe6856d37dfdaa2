// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/textpool.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

using namespace panelry;

// Stored bytes are whatever the file holds: each must decode exactly as
// QString::fromUtf8 decodes it, and end with a NUL like any QString.
TEST(TextPool, DecodesEveryByteSequenceAsFromUtf8Does)
{
    static const char NulPastSixteen[] = "a NUL past sixteen \0 bytes stays";
    const QByteArray cases[] = {
        QByteArray(""),
        QByteArray("Amazing Spider-Man"),
        QByteArray("\xEF\xBB\xBF" "BOM first"),
        QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"),
        QByteArray("cut \xE2\x82"), // a character cut short at the end
        QByteArray("\xC3"), // then the next text must not continue it
        QByteArray("\xA9 stray continuation"),
        QByteArray("\xC0\xAF overlong, \xED\xA0\x80 surrogate, \xF4\x90\x80\x80 too high"),
        QByteArray("nul\0inside", 10),
        QByteArray("\xFF\xFE\xFD"),
        // Long enough to be widened sixteen bytes at a time, with what breaks
        // that off in the first block, a later one and the short tail.
        QByteArray("The Amazing Spider-Man Annual #1 (1964)"),
        QByteArray("Sixteen bytes..\xC3\xA9 then more"),
        QByteArray("thirty-two bytes of ascii text.\xE2\x82\xAC"),
        QByteArray("seventeen bytes!\xFF"),
        QByteArray(NulPastSixteen, sizeof NulPastSixteen - 1),
    };
    TextPool pool(64); // small blocks, so the cases cross from one to the next
    std::vector<QString> kept;
    for (const QByteArray& bytes : cases) {
        const QString text = pool.fromUtf8(bytes);
        const QString expected = QString::fromUtf8(bytes);
        EXPECT_EQ(text, expected) << bytes.toHex().constData();
        EXPECT_EQ(text.isNull(), expected.isNull()) << bytes.toHex().constData();
        EXPECT_EQ(text.utf16()[text.size()], 0) << bytes.toHex().constData();
        kept.push_back(text);
    }
    // Every text still reads the same once all were made.
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], QString::fromUtf8(cases[i])) << i;
}

TEST(TextPool, TextsOutliveThePoolAndChangeOnlyThemselves)
{
    std::vector<QString> texts;
    {
        TextPool pool(16);
        for (const char* bytes : { "Batman", "Robin", "a text longer than a small block holds" })
            texts.push_back(pool.fromUtf8(QByteArray(bytes)));
        texts.push_back(pool.copy(u"Catwoman"));
    }
    texts[0] += QStringLiteral(" Returns");
    texts[1].replace(0, 1, QStringLiteral("G"));
    texts[3].chop(5);
    EXPECT_EQ(texts[0], QStringLiteral("Batman Returns"));
    EXPECT_EQ(texts[1], QStringLiteral("Gobin"));
    EXPECT_EQ(texts[2], QStringLiteral("a text longer than a small block holds"));
    EXPECT_EQ(texts[3], QStringLiteral("Cat"));
    // The texts made after a changed one stay whole.
    QString last = texts[3];
    texts.erase(texts.begin(), texts.begin() + 3);
    EXPECT_EQ(last, QStringLiteral("Cat"));
}

// A list built again reuses the blocks of the list before it, but never one a
// text still lives in: that text must read the same after the new filling.
TEST(TextPool, ARestartReusesOnlyBlocksNoTextLivesIn)
{
    TextPool pool(64); // four texts of 15 characters fill a block
    std::vector<QString> first;
    for (const char* bytes : { "Hellboy Omnibus", "Hellblazer Vol1", "Swamp Thing #01", "Doom Patrol #01", "Sandman" })
        first.push_back(pool.fromUtf8(QByteArray(bytes)));
    const void* firstBlock = first[0].utf16();
    const QString kept = first[4]; // the second block stays in use
    const void* keptAt = kept.utf16();
    // Whether `at` lies among the `chars` characters from `begin`.
    const auto within = [](const void* at, const void* begin, qsizetype chars) {
        const auto a = quintptr(at), b = quintptr(begin);
        return a >= b && a < b + quintptr(chars) * 2;
    };
    ASSERT_FALSE(within(keptAt, firstBlock, 64)) << "the kept text shares the first block";
    first.clear();

    pool.restart();
    std::vector<QString> second;
    const char* again[] = { "Preacher", "Fables", "Lucifer", "Saga", "Monstress", "Paper Girls", "Y The Last Man" };
    for (const char* bytes : again)
        second.push_back(pool.fromUtf8(QByteArray(bytes)));
    pool.releaseSpare();

    EXPECT_EQ(kept, QStringLiteral("Sandman"));
    EXPECT_EQ(kept.utf16(), keptAt);
    for (const QString& text : second)
        EXPECT_FALSE(within(keptAt, text.utf16(), text.size() + 1)) << text.toStdString();
    EXPECT_EQ(second.front().utf16(), firstBlock) << "the first block, free again, was not reused";
    for (size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ(second[i], QString::fromUtf8(again[i]));
}
