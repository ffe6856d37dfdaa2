// SPDX-License-Identifier: GPL-3.0-or-later
// What the user typed is what is kept, however the command that reads the entry
// is started: a tool button that does not take the focus, a shortcut, a menu.
#include "userdriver.h"

using namespace panelry;
using namespace panelry::test;

namespace {

// One way of starting Save.
struct SaveBy {
    // Becomes the suffix of the generated test name, so it must be unique in the list and made of
    // letters, digits or underscores only; googletest rejects anything else.
    const char* name;
    std::function<void(UserDriver&)> save;
};

const std::vector<SaveBy>& saveWays()
{
    // Built on the first call, so the list is ready when the suite is instantiated, whatever the
    // order in which static objects come to life.
    static const std::vector<SaveBy> ways = {
        { "SaveButton", [](UserDriver& u) { u.click(QStringLiteral("Save")); } },
        { "CtrlS", [](UserDriver& u) { u.press(QKeySequence(QStringLiteral("Ctrl+S"))); } },
        { "MenuByMouse", [](UserDriver& u) { u.chooseMenu(QStringLiteral("EntrySave")); } },
        { "MenuByKeys", [](UserDriver& u) { u.chooseMenu(QStringLiteral("EntrySave"), UserDriver::Via::Keys); } },
    };
    return ways;
}

// googletest finds this by argument-dependent lookup, which is why it stands in the same namespace
// as SaveBy. Without it a failing test would print the parameter as raw bytes.
void PrintTo(const SaveBy& way, std::ostream* out)
{
    *out << way.name;
}

class TypedAndSaved : public UserTest, public ::testing::WithParamInterface<SaveBy> {};

} // namespace

TEST_P(TypedAndSaved, TheTypedTitleIsSavedAndShown)
{
    user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "" } });
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Aardvark"));
    GetParam().save(user);

    // The three checks look at three places: the file, the field and the list. A title written to
    // the file but left stale in the list would fail only the last one.
    EXPECT_EQ(user.liveTitles(), (QStringList { "Aardvark", "Beta" }));
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Aardvark");
    EXPECT_EQ(user.highlightedLine(), "Aardvark (Pub)");
}

TEST_P(TypedAndSaved, AFieldOtherThanTheTitleIsSavedToo)
{
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Near mint"));
    GetParam().save(user);

    const auto live = user.liveRecords();
    // ASSERT rather than EXPECT: with no record in the file, live[0] below would read past the
    // end.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].value(QStringLiteral("Condition")), "Near mint");
    EXPECT_EQ(user.field(QStringLiteral("Condition")), "Near mint");
}

TEST_P(TypedAndSaved, ANewEntryInAnEmptyCatalogueIsStored)
{
    user.writeCatalog({});
    user.start();
    user.click(QStringLiteral("New"));
    user.type(QStringLiteral("First Issue")); // ADD puts the focus on the title
    GetParam().save(user);

    EXPECT_EQ(user.liveTitles(), QStringList { "First Issue" });
    // Only the title was typed, so the list line has nothing between its parentheses.
    EXPECT_EQ(user.rows(), QStringList { "First Issue ()" });
    EXPECT_EQ(user.total(), "1");
}

INSTANTIATE_TEST_SUITE_P(EveryWay, TypedAndSaved, ::testing::ValuesIn(saveWays()),
    [](const ::testing::TestParamInfo<SaveBy>& info) { return std::string(info.param.name); });

namespace {

// A command that takes the user away from the entry being typed in.
struct LeaveBy {
    const char* name;
    std::function<void(UserDriver&)> leave;
};

void PrintTo(const LeaveBy& way, std::ostream* out)
{
    *out << way.name;
}

const std::vector<LeaveBy>& leaveWays()
{
    static const std::vector<LeaveBy> ways = {
        { "AnotherRow", [](UserDriver& u) { u.clickRow(1); } },
        { "Letter", [](UserDriver& u) { u.click(QStringLiteral("B")); } },
        { "CategoryTab", [](UserDriver& u) { u.clickTab(QStringLiteral("Horror")); } },
        { "SortByPublisher", [](UserDriver& u) { u.click(QStringLiteral("ListByStars")); } },
        { "AddButton", [](UserDriver& u) { u.click(QStringLiteral("New")); } },
        { "NewByShortcut", [](UserDriver& u) { u.press(QKeySequence(QStringLiteral("Ctrl+N"))); } },
        { "FindConfirmed",
            [](UserDriver& u) {
                // The answer is set before the click, because the click is what brings up the
                // question.
                UserDriver::answerFind(QStringLiteral("Beta"));
                u.click(QStringLiteral("Find"));
            } },
        // The save question's default is Yes; the page range is cancelled after it.
        { "ReportAsked",
            [](UserDriver& u) {
                UserDriver::answerCancel();
                u.chooseMenu(QStringLiteral("JustTitleReport"));
            } },
    };
    return ways;
}

// A suite of its own, since its parameter is a way of leaving and not a way of saving.
class TypedThenLeft : public UserTest, public ::testing::WithParamInterface<LeaveBy> {};

} // namespace

TEST_P(TypedThenLeft, TheTypedTitleIsKeptInTheFile)
{
    // Beta serves several of the ways at once: it is row 1, it starts with the B that is clicked,
    // its category gives the Horror tab, and it is what the find looks for.
    user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "Horror" } });
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Zebra"));
    GetParam().leave(user);

    // Only the file is checked, because each way of leaving shows something else afterwards. Zebra
    // stands in the place of Alpha, and NewByShortcut or AddButton must not have added a third
    // title.
    EXPECT_EQ(user.liveTitles(), (QStringList { "Beta", "Zebra" }));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, TypedThenLeft, ::testing::ValuesIn(leaveWays()),
    [](const ::testing::TestParamInfo<LeaveBy>& info) { return std::string(info.param.name); });

TEST_F(UserTest, CopyCarriesWhatWasTypedIntoTheCopy)
{
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();
    user.clickRow(0);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Alpha Variant"));
    user.click(QStringLiteral("Duplicate"));
    // Checked before Save as well: the copy starts from the typed text and not from the stored
    // title.
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Alpha Variant");
    user.click(QStringLiteral("Save"));

    // The entry copied from keeps its stored title Alpha; the typing went to the copy alone.
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Alpha Variant" }));
    EXPECT_EQ(user.highlightedLine(), "Alpha Variant (Pub)");
    EXPECT_EQ(user.total(), "2");
}

TEST_F(UserTest, FindSeesTheTitleJustTyped)
{
    user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "" } });
    user.start();
    user.clickRow(1);
    user.typeInto(QStringLiteral("Title"), QStringLiteral("Quokka"));
    // Quokka is in no entry of the catalogue as written, so the find can match only if the typing
    // was kept before the search ran.
    UserDriver::answerFind(QStringLiteral("Quokka"));
    user.press(QKeySequence(QStringLiteral("Ctrl+F")));

    EXPECT_EQ(user.tabs().last(), "Has \"Quokka\"");
    EXPECT_EQ(user.rows(), QStringList { "Quokka (Pub)" });
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Quokka");
}
