// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's folding and matching: case and accents aside, every word in one
// field as the form shows it, built from the file exactly as from a record at hand.
#include "test_mainwindow_fixture.h"

#include "mainwin/filterindex.h"

#include <gtest/gtest.h>

using namespace panelry;
using namespace panelry::test;

TEST(FilterFold, CaseAndAccentsFoldAway)
{
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        { "Éclair", "eclair" }, { "ÉCLAIR", "eclair" }, { "Straße", "strasse" }, { "Ǆemal", "dzemal" },
        { "naïve Ångström", "naive angstrom" }, { "ＡＢＣ", "abc" }, { "$6.48", "$6.48" }, { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(foldForFilter(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded)) << c.text;
}

TEST(FilterWords, BlanksSeparateAndNarrowingIsKnown)
{
    EXPECT_EQ(filterWords(QStringLiteral("  Star  nI star\t")), (std::vector<QByteArray> { "star", "ni" }));
    EXPECT_TRUE(filterWords(QStringLiteral("   ")).empty());
    const struct {
        const char* before;
        const char* next;
        bool narrows;
    } cases[] = {
        { "sta", "star", true }, { "star", "star ni", true }, { "star ni", "ni star", true }, { "star", "sta", false },
        { "star ni", "star", false }, { "ab", "xaby", true }, { "", "a", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterNarrows(filterWords(QString::fromUtf8(c.before)), filterWords(QString::fromUtf8(c.next))),
            c.narrows)
            << c.before << " -> " << c.next;
}

TEST(FilterIndexTest, TheFileAndARecordAtHandGiveTheSameText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.pnl"));
    const std::vector<Filler> entries = {
        [](CatalogRecord& r) {
            r.setText(cf::Title, QStringLiteral("Éclair Nights"));
            r.setNumber(cf::Value, 123450); // $1,234.50
            r.setText(cf::Rating, QStringLiteral("Variant cover of the second printing")); // shown cut to 15
        },
        [](CatalogRecord& r) {
            r.setText(cf::Title, QStringLiteral("Plain"));
            r.setText(cf::Contents, QStringLiteral("secret in the history"));
        },
        [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Tab\there")); },
    };
    writeFilled(path, entries);
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.open(Access::ReadOnly).ok());
    FilterIndex fromFile;
    ASSERT_TRUE(fromFile.build(file).ok());
    FilterIndex fromRecords;
    ASSERT_TRUE(fromRecords.build(file).ok()); // built, then every entry added again by hand
    ASSERT_TRUE(file.setToStart().ok());
    bool first = true;
    while (file.next().ok()) {
        if (std::exchange(first, false))
            continue;
        fromRecords.add(file.position(), file.buffer());
        EXPECT_EQ(fromRecords.textOf(file.position()), fromFile.textOf(file.position())) << file.position();
    }
    const auto found = [&](const char* typed) {
        QStringList titles;
        const std::vector<QByteArray> words = filterWords(QString::fromUtf8(typed));
        for (qint64 position = 1; position <= 4; ++position)
            if (fromFile.matches(position, words)) {
                (void)file.get(position);
                titles << file.buffer().text(cf::Title);
            }
        return titles;
    };
    EXPECT_EQ(found("eclair $1,234.50"), QStringList { QStringLiteral("Éclair Nights") });
    EXPECT_EQ(found("variant cover o"), QStringList { QStringLiteral("Éclair Nights") });
    EXPECT_EQ(found("printing"), QStringList()) << "beyond the 15 characters the field shows";
    EXPECT_EQ(found("secret"), QStringList()) << "the history is no field of the form";
    EXPECT_EQ(found("nights plain"), QStringList()) << "both words in one entry";
    EXPECT_FALSE(fromFile.matches(99, filterWords(QStringLiteral("a")))) << "an entry not held matches nothing";
}
