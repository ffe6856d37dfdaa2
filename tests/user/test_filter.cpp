// SPDX-License-Identifier: GPL-3.0-or-later
// The filter above the list as the user types into it: each keystroke narrows
// the shown tab to the entries whose fields show every typed word, whatever
// their case and accents; the total says how many of how many; Escape brings
// the whole list back; and nothing of it is ever written to the file.
#include "userdriver.h"

#include "mainwin/filterbox.h"

#include <QLineEdit>

using namespace panelry;
using namespace panelry::test;

namespace {

class Filter : public UserTest {
protected:
    void SetUp() override
    {
        writeFilled(user.catalogPath(),
            {
                [](CatalogRecord& r) {
                    r.setText(cf::Title, QStringLiteral("Éclair Nights"));
                    r.setText(cf::Artist, QStringLiteral("Dupuis"));
                    r.setText(cf::Category, QStringLiteral("Humour"));
                    r.setNumber(cf::Value, 648); // shown as $6.48
                },
                [](CatalogRecord& r) {
                    r.setText(cf::Title, QStringLiteral("Eclipse"));
                    r.setText(cf::Artist, QStringLiteral("Nightjar Press"));
                    r.setText(cf::Category, QStringLiteral("Horror"));
                },
                [](CatalogRecord& r) {
                    r.setText(cf::Title, QStringLiteral("Spider Tales"));
                    r.setText(cf::Artist, QStringLiteral("Dupuis"));
                    r.setText(cf::Location, QStringLiteral("Web of Night")); // the series field
                    r.setText(cf::Category, QStringLiteral("Horror"));
                },
                [](CatalogRecord& r) {
                    r.setText(cf::Title, QStringLiteral("Moon Days"));
                    r.setText(cf::Artist, QStringLiteral("Ironbark"));
                    r.setText(cf::Contents, QStringLiteral("eclair in the history only"));
                },
                [](CatalogRecord& r) {
                    r.setText(cf::Title, QStringLiteral("Nova"));
                    r.setText(cf::Artist, QStringLiteral("Ironbark"));
                    r.setText(cf::Category, QStringLiteral("Horror"));
                },
            });
        user.start();
    }
    QLineEdit* box() { return user.window().filter().edit(); }
    // Ctrl+Shift+F, then the text, one key at a time.
    void filterFor(const QString& text)
    {
        UserDriver::press(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
        ASSERT_EQ(QApplication::focusWidget(), box());
        UserDriver::type(text);
    }
};

// The list's own order puts the accented letter first.
const QStringList allRows { "Éclair Nights (Dupuis)", "Eclipse (Nightjar Press)", "Moon Days (Ironbark)",
    "Nova (Ironbark)", "Spider Tales (Dupuis)" };

} // namespace

TEST_F(Filter, EachKeystrokeNarrowsAndEscapeBringsAllBack)
{
    ASSERT_EQ(user.rows(), allRows);
    filterFor(QStringLiteral("n"));
    EXPECT_EQ(user.rows().size(), 5) << "every entry shows an n somewhere";
    UserDriver::type(QStringLiteral("i"));
    EXPECT_EQ(user.rows(),
        (QStringList { "Éclair Nights (Dupuis)", "Eclipse (Nightjar Press)", "Spider Tales (Dupuis)" }));
    EXPECT_EQ(user.total(), "3 of 5");
    UserDriver::type(QStringLiteral("ght dup"));
    EXPECT_EQ(user.rows(), (QStringList { "Éclair Nights (Dupuis)", "Spider Tales (Dupuis)" }));
    UserDriver::press(Qt::Key_Backspace);
    UserDriver::press(Qt::Key_Backspace);
    UserDriver::press(Qt::Key_Backspace);
    UserDriver::press(Qt::Key_Backspace); // "night": the widening shows the entries again
    EXPECT_EQ(user.rows(),
        (QStringList { "Éclair Nights (Dupuis)", "Eclipse (Nightjar Press)", "Spider Tales (Dupuis)" }));
    UserDriver::press(Qt::Key_Escape);
    EXPECT_EQ(box()->text(), QString());
    EXPECT_EQ(user.rows(), allRows);
    EXPECT_EQ(user.total(), "5");
}

TEST_F(Filter, EveryWordInAnyShownFieldIgnoringCaseAndAccents)
{
    const struct {
        const char* typed;
        QStringList lines;
    } cases[] = {
        { "ECLAIR", { "Éclair Nights (Dupuis)" } }, // no accent typed, capitals
        { "éclipse", { "Eclipse (Nightjar Press)" } }, // an accent typed where the title has none
        { "dupuis web", { "Spider Tales (Dupuis)" } }, // publisher and series: both words needed
        { "web dupuis", { "Spider Tales (Dupuis)" } }, // in any order
        { "$6.48", { "Éclair Nights (Dupuis)" } }, // the value as its field shows it
        { "horror ironbark", { "Nova (Ironbark)" } }, // the category's field
        { "history", {} }, // the history text is no field of the form
        { "tales nova", {} }, // one entry must show both
    };
    for (const auto& c : cases) {
        box()->clear();
        filterFor(QString::fromUtf8(c.typed));
        EXPECT_EQ(user.rows(), c.lines) << c.typed;
        EXPECT_EQ(user.total(), QStringLiteral("%1 of 5").arg(c.lines.size())) << c.typed;
    }
}

TEST_F(Filter, WorksWithTabsLettersAndTheOrder)
{
    filterFor(QStringLiteral("night"));
    user.clickTab(QStringLiteral("Horror"));
    EXPECT_EQ(user.rows(), (QStringList { "Eclipse (Nightjar Press)", "Spider Tales (Dupuis)" }));
    EXPECT_EQ(user.total(), "2 of 3");
    user.click(QStringLiteral("S"));
    EXPECT_EQ(user.highlightedLine(), "Spider Tales (Dupuis)");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Spider Tales");

    user.click(QStringLiteral("ListByStars"));
    EXPECT_EQ(user.rows(), (QStringList { "Dupuis (Spider Tales)", "Nightjar Press (Eclipse)" }));
    user.clickTab(QStringLiteral("ALL"));
    EXPECT_EQ(user.rows(), (QStringList { "Dupuis (Éclair Nights)", "Dupuis (Spider Tales)", "Nightjar Press (Eclipse)" }));
    EXPECT_EQ(box()->text(), "night");
}

TEST_F(Filter, NeverWritesAndNeverCountsAsAnEdit)
{
    const std::vector<FileRecord> before = user.fileRecords();
    filterFor(QStringLiteral("dupuis"));
    user.clickRow(1);
    UserDriver::clickWidget(box());
    UserDriver::type(QStringLiteral(" tales"));
    UserDriver::press(Qt::Key_Escape);
    EXPECT_FALSE(user.isEnabled(QStringLiteral("Save")));
    EXPECT_FALSE(user.isEnabled(QStringLiteral("Undo")));
    const std::vector<FileRecord> after = user.fileRecords();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].values, before[i].values) << i;
}

TEST_F(Filter, NarrowingAwayFromAChangedEntryKeepsItFirst)
{
    user.clickRow(2); // Moon Days
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Mint"));
    UserDriver::clickWidget(box());
    UserDriver::type(QStringLiteral("dupuis"));
    // Moon Days left the list, so the first row is shown; what was typed into it is kept.
    EXPECT_EQ(user.highlightedLine(), "Éclair Nights (Dupuis)");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Éclair Nights");
    QString kept;
    for (const FileRecord& r : user.liveRecords())
        if (r.value(QStringLiteral("Title")) == "Moon Days")
            kept = r.value(QStringLiteral("Condition"));
    EXPECT_EQ(kept, "Mint");
}

TEST_F(Filter, NothingMatchingLeavesTheTabsAndTheShownEntry)
{
    user.clickTab(QStringLiteral("Humour"));
    filterFor(QStringLiteral("zzz"));
    EXPECT_EQ(user.rows(), QStringList());
    EXPECT_EQ(user.total(), "0 of 1");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Éclair Nights");
    EXPECT_TRUE(user.tabs().contains(QStringLiteral("Humour"))) << "no match is no empty category";
    UserDriver::press(Qt::Key_Backspace);
    UserDriver::press(Qt::Key_Backspace);
    UserDriver::press(Qt::Key_Backspace);
    EXPECT_EQ(user.rows(), (QStringList { "Éclair Nights (Dupuis)" }));
    EXPECT_EQ(user.highlightedLine(), "Éclair Nights (Dupuis)");
}

TEST_F(Filter, ASavedEntryStaysListedAndANewOneShows)
{
    filterFor(QStringLiteral("dupuis"));
    user.clickRow(1); // Spider Tales
    user.typeInto(QStringLiteral("Artist"), QStringLiteral("Ironbark"));
    user.click(QStringLiteral("Save"));
    // The entry just saved no longer shows the word, but it is the one being worked on.
    EXPECT_EQ(user.rows(), (QStringList { "Éclair Nights (Dupuis)", "Spider Tales (Ironbark)" }));
    EXPECT_EQ(user.highlightedLine(), "Spider Tales (Ironbark)");
    // A new entry is the one worked on now: the saved one, which the filter
    // does not let through, leaves the list.
    user.click(QStringLiteral("New"));
    EXPECT_EQ(user.rows(), (QStringList { "Éclair Nights (Dupuis)", "" }));
    EXPECT_EQ(user.highlightedRow(), 1);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Zebra"));
    user.click(QStringLiteral("Save"));
    EXPECT_EQ(user.rows(), (QStringList { "Éclair Nights (Dupuis)", "Zebra ()" }));
    EXPECT_EQ(user.total(), "2 of 6");
}
