// SPDX-License-Identifier: GPL-3.0-or-later
// The entry the fields show is the one the list highlights, through ADD, DELETE
// and the order switch in a category tab; and Undo never points at a version the
// file no longer holds.
#include "userdriver.h"

using namespace panelry;
using namespace panelry::test;

namespace {

class ShownAndHighlighted : public UserTest {
protected:
    void startHorror()
    {
        user.writeCatalog({ { "Alpha", "Pub", "Horror" }, { "Beta", "Pub", "Horror" }, { "Gamma", "Pub", "Horror" },
            { "Delta", "Pub", "" }, { "Epsilon", "Pub", "Horror" } });
        user.start();
        user.clickTab(QStringLiteral("Horror"));
        ASSERT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)", "Epsilon (Pub)", "Gamma (Pub)" }));
    }
    // The fields show the entry of the highlighted line.
    void expectShownIsHighlighted(const QString& line)
    {
        EXPECT_EQ(user.highlightedLine(), line);
        EXPECT_EQ(user.field(QStringLiteral("Title")) + " (" + user.field(QStringLiteral("Artist")) + ")", line);
    }
};

} // namespace

TEST_F(ShownAndHighlighted, AddInACategoryTabThenAnotherRowShowsThatRow)
{
    startHorror();
    user.click(QStringLiteral("New"));
    user.clickRow(3);
    expectShownIsHighlighted(QStringLiteral("Gamma (Pub)"));

    // A save changes the entry that was highlighted, not another.
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Fine"));
    user.click(QStringLiteral("Save"));
    for (const FileRecord& r : user.liveRecords())
        EXPECT_EQ(r.value(QStringLiteral("Condition")), r.value(QStringLiteral("Title")) == "Gamma" ? "Fine" : "")
            << r.value(QStringLiteral("Title")).toStdString();
    expectShownIsHighlighted(QStringLiteral("Gamma (Pub)"));
}

TEST_F(ShownAndHighlighted, DeleteGoesToTheNextRowInEveryTab)
{
    startHorror();
    user.clickRow(1);
    user.click(QStringLiteral("Delete"));
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Epsilon (Pub)", "Gamma (Pub)" }));
    expectShownIsHighlighted(QStringLiteral("Epsilon (Pub)"));

    user.clickTab(QStringLiteral("ALL"));
    user.clickRow(0); // Alpha (Pub), then Delta (Pub)
    user.click(QStringLiteral("Delete"));
    expectShownIsHighlighted(QStringLiteral("Delta (Pub)"));
    EXPECT_EQ(user.total(), "3");
}

TEST_F(ShownAndHighlighted, DeletingTheLastRowOfATabShowsTheNewLastRow)
{
    startHorror();
    user.clickRow(3);
    user.press(Qt::Key_Delete); // the list has the focus after the click
    expectShownIsHighlighted(QStringLiteral("Epsilon (Pub)"));
}

TEST_F(ShownAndHighlighted, AfterSortByPublisherUndoHasNothingGoneToPointAt)
{
    user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "" } });
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Aleph"));
    user.click(QStringLiteral("Save"));
    user.clickRow(1);
    user.click(QStringLiteral("Delete"));
    ASSERT_TRUE(user.isEnabled(QStringLiteral("Undo")));

    user.click(QStringLiteral("ListByStars")); // removes the superseded and deleted versions
    const size_t before = user.desktop().messages.size();
    for (int i = 0; i < 3 && user.isEnabled(QStringLiteral("Undo")); ++i)
        user.click(QStringLiteral("Undo"));

    EXPECT_EQ(user.desktop().messages.size(), before) << user.lastMessage()->caption.toStdString();
    EXPECT_FALSE(user.isEnabled(QStringLiteral("Undo")));
    EXPECT_FALSE(user.isEnabled(QStringLiteral("EntryUndo")));
    ASSERT_EQ(user.liveRecords().size(), 1u);
    EXPECT_EQ(user.liveRecords()[0].value(QStringLiteral("Title")), "Aleph");
    EXPECT_EQ(user.rows(), QStringList { "Pub (Aleph)" });
    EXPECT_EQ(user.highlightedLine(), "Pub (Aleph)");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Aleph");
}

TEST_F(ShownAndHighlighted, TheListKeysMoveTheHighlightAndTheFieldsFollow)
{
    startHorror();
    user.clickRow(1);
    const struct {
        Qt::Key key;
        const char* shown;
    } steps[] = {
        { Qt::Key_End, "Gamma (Pub)" },
        { Qt::Key_Up, "Epsilon (Pub)" },
        { Qt::Key_Home, "Alpha (Pub)" },
        { Qt::Key_Down, "Beta (Pub)" },
        { Qt::Key_PageDown, "Gamma (Pub)" },
    };
    for (const auto& step : steps) {
        user.press(step.key);
        expectShownIsHighlighted(QString::fromLatin1(step.shown));
    }
    // Tab leaves the list for the next control, as it leaves any list box.
    user.press(Qt::Key_Tab);
    EXPECT_NE(user.focusedName(), QStringLiteral("EntryList"));
}
