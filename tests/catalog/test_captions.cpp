// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/app.h"
#include "catalog/captions.h"
#include "catalog/settings.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace panelry;

namespace {

// Checks how field captions travel from the settings file to the texts built from them. Loading
// fills the captions and their defaults, FieldComma then derives the prompts and BuildFieldQueue
// the queue, while the print menu is made straight from the captions. Each test starts with a
// fresh App and an empty temporary directory, so defaults apply until a test writes settings.
// Prompts and queue are copies: after a caption changes they stay old until their step runs again.
struct CaptionsTest : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    App app { desktop };

    void SetUp() override { app.settingsPath = dir.filePath("Panelry.ini"); }
    // A failed ASSERT_TRUE leaves only this helper, and the test goes on. The file closes, and so
    // is flushed, on return, which is why a load can follow at once.
    void writeSettingsFile(const QByteArray& bytes)
    {
        QFile f(app.settingsPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Slots count from 1 and index the array directly, without subtracting one.
    QString field(int n) const { return app.captions.field[size_t(n)]; }
    QString prompt(int n) const { return app.captions.fc[size_t(n)]; }
    void loadAll()
    {
        LoadFieldCaptions(app);
        FieldComma(app);
        BuildFieldQueue(app);
    }
};

TEST_F(CaptionsTest, WithoutASettingsFileTheDefaultsApply)
{
    loadAll();
    const char* defaults[]
        = { "Comic", "Category", "Publisher", "Series", "Group", "Edition", "Issue #", "Value", "Artist", "Issue Date",
              "Writer", "Editor", "Condition", "Buy Price", "Location", "Buy Date", "Custom1", "Custom2" };
    // Slots start at 1 but the list of defaults at 0, hence n - 1. The width check makes sure that
    // no default is longer than its own slot allows.
    for (int n = 1; n <= CaptionSlots; ++n) {
        EXPECT_EQ(app.captions.def[size_t(n)], QString::fromLatin1(defaults[n - 1]));
        EXPECT_EQ(field(n), QString::fromLatin1(defaults[n - 1]));
        EXPECT_EQ(prompt(n), QString::fromLatin1(defaults[n - 1]) + ':');
        EXPECT_LE(app.captions.def[size_t(n)].size(), captionWidth(n));
    }
    EXPECT_EQ(app.captions.fieldQueue.size(), CaptionSlots);
    // The queue counts from 0, so slot 1 is at the front and slot 18 at the back.
    EXPECT_EQ(app.captions.fieldQueue.front(), QStringLiteral("Comic"));
    EXPECT_EQ(app.captions.fieldQueue.back(), QStringLiteral("Custom2"));
    // A missing settings file is normal and must not bring up a message.
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CaptionsTest, TheFifteenMenuTexts)
{
    LoadFieldCaptions(app);
    // The keys don't follow the captions: JustLocationReport prints slot 4, "Series", and
    // JustArtistReport slot 3, "Publisher". Comparing whole maps also catches an extra entry.
    const QMap<QString, QString> expected = {
        { "PrintTitleList", "Print Comic List" },
        { "JustTitleReport", "Print Sorted by Comic - Short Report" },
        { "JustArtistReport", "Print Sorted by Publisher - Short Report" },
        { "JustCategoryReport", "Print Sorted by Category - Short Report" },
        { "JustRatingReport", "Print Sorted by Edition - Short Report" },
        { "JustDateReport", "Print Sorted by Issue Date - Short Report" },
        { "JustMediaReport", "Print Sorted by Group - Short Report" },
        { "JustLabelReport", "Print Sorted by Artist - Short Report" },
        { "JustLocationReport", "Print Sorted by Series - Short Report" },
        { "JustLentDateReport", "Print Sorted by Buy Date - Short Report" },
        { "JustCustom1Report", "Print Sorted by Custom1 - Short Report" },
        { "JustCustom2Report", "Print Sorted by Custom2 - Short Report" },
        { "JustValueReport", "Print Sorted by Value - Short Report" },
        { "TitleReport", "Print Sorted by Comic - All Fields Included" },
        { "TitleReviewReport", "Print Sorted by Comic - Story Included" },
    };
    EXPECT_EQ(FieldPrintMenu(app), expected);
}

TEST_F(CaptionsTest, StoredCaptionsAreCutToTheirSlotAndBlanksCountAsAbsent)
{
    writeSettingsFile("[field4]\nf4=Storylines!\n" // eleven characters in a nine-character slot
                      "[field10]\nf10=Original Printing\n" // seventeen in the fifteen-character slot
                      "[field3]\nf3=      \n" // only spaces: absent
                      "[field5]\nf5=\n" // empty: absent
                      "[FIELD2]\nF2=Genre\n" // names match without regard to case
                      "[field9]\nf9=Penciller\n" // exactly nine
                      "[field1]\nf1=Comic Bk  xyz\n" // the cut leaves a trailing blank
                      "[field7]\nf8=misfiled\n"); // key of another slot: absent
    loadAll();
    EXPECT_EQ(field(4), QStringLiteral("Storyline"));
    // "Original" and the blank take nine places, leaving six for "Printi".
    EXPECT_EQ(field(10), QStringLiteral("Original Printi"));
    EXPECT_EQ(prompt(10), QStringLiteral("Original Printi:"));
    EXPECT_EQ(field(3), QStringLiteral("Publisher"));
    EXPECT_EQ(field(5), QStringLiteral("Group"));
    EXPECT_EQ(field(2), QStringLiteral("Genre"));
    EXPECT_EQ(field(9), QStringLiteral("Penciller"));
    // Blanks left at the end by the cut are dropped, so the colon in the prompt follows the last
    // letter directly.
    EXPECT_EQ(field(1), QStringLiteral("Comic Bk"));
    EXPECT_EQ(prompt(1), QStringLiteral("Comic Bk:"));
    // Section and key must both name the slot: f8 under field7 changes neither slot 7 nor slot 8.
    EXPECT_EQ(field(7), QStringLiteral("Issue #"));
    EXPECT_EQ(field(8), QStringLiteral("Value"));
    EXPECT_EQ(
        FieldPrintMenu(app).value("JustLocationReport"), QStringLiteral("Print Sorted by Storyline - Short Report"));
    EXPECT_EQ(app.captions.fieldQueue[9], QStringLiteral("Original Printi"));
}

TEST_F(CaptionsTest, AClearedCaptionIsStoredEmptyAndTheDefaultReturnsNextStart)
{
    LoadFieldCaptions(app);
    app.captions.field[1] = QString();
    app.captions.field[2] = QStringLiteral("Kind");
    ASSERT_TRUE(StoreFieldCaptions(app).ok());
    // Prompts are derived again after the change; a cleared caption leaves just the colon.
    FieldComma(app);
    EXPECT_EQ(prompt(1), QStringLiteral(":"));
    const auto menu = FieldPrintMenu(app);
    EXPECT_EQ(menu.value("JustTitleReport"), QStringLiteral("Print Sorted by  - Short Report"));
    // The blanks on both sides of the caption remain, so two stand together.
    EXPECT_EQ(menu.value("PrintTitleList"), QStringLiteral("Print  List"));
    // The fallback "none" tells the cases apart: an empty answer means that the key was written
    // with no value, while a missing key would give "none".
    EXPECT_EQ(readSetting(app.settingsPath, "field1", "f1", "none"), QString());
    // Storing writes unchanged slots too, not just the edited ones.
    EXPECT_EQ(readSetting(app.settingsPath, "field18", "f18"), QStringLiteral("Custom2"));

    // A second App on the same file stands in for the next start: the empty value counts as absent
    // and the default returns, while "Kind" is kept.
    App next { desktop };
    next.settingsPath = app.settingsPath;
    LoadFieldCaptions(next);
    EXPECT_EQ(next.captions.field[1], QStringLiteral("Comic"));
    EXPECT_EQ(next.captions.field[2], QStringLiteral("Kind"));
}

TEST_F(CaptionsTest, SomeSlotsNeverReachTheMenu)
{
    LoadFieldCaptions(app);
    const auto before = FieldPrintMenu(app);
    // These slots hold Issue #, Writer, Editor, Condition, Buy Price and Location. They still
    // reach the prompts and the queue, as checked below.
    for (int n : { 7, 11, 12, 13, 14, 15 })
        app.captions.field[size_t(n)] = QStringLiteral("Changed");
    EXPECT_EQ(FieldPrintMenu(app), before);
    FieldComma(app);
    BuildFieldQueue(app);
    EXPECT_EQ(prompt(7), QStringLiteral("Changed:"));
    EXPECT_EQ(app.captions.fieldQueue[6], QStringLiteral("Changed"));
    // Every other slot shows up in some menu text.
    for (int n : { 1, 2, 3, 4, 5, 6, 8, 9, 10, 16, 17, 18 }) {
        app.captions.field[size_t(n)] = QStringLiteral("Zq%1").arg(n);
        EXPECT_NE(FieldPrintMenu(app), before) << n;
        // Put back so that the next comparison differs by one slot only; otherwise an earlier
        // change would hide a slot that no menu text uses.
        app.captions.field[size_t(n)] = app.captions.def[size_t(n)];
    }
}

} // namespace
