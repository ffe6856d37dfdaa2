// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/resolution.h"

#include <gtest/gtest.h>

using namespace panelry;

namespace {

// Checks the enlarged window layout: the width at which it is wanted, the 1.55 scaling with its
// truncation, and the order and coordinates of the placements. This lookup returns the first
// placement with the given name, or null if there is none, and the tests use it to reach a control
// without knowing its index. The result points into the vector passed in, so that vector must
// outlive it and stay unchanged.
const Placement* find(const std::vector<Placement>& layout, const QString& name)
{
    for (const Placement& p : layout)
        if (p.control == name)
            return &p;
    return nullptr;
}

} // namespace

// 429 itself must still give the smaller layout, so a comparison with >= would fail on the middle
// value.
TEST(Resolution, WidthTestIsStrictlyWiderThan429Units)
{
    EXPECT_FALSE(wantsLargerLayout(428));
    EXPECT_FALSE(wantsLargerLayout(429));
    EXPECT_TRUE(wantsLargerLayout(430));
}

TEST(Resolution, AppliedCoordinatesOfEveryControl)
{
    // An empty value is compared too: {} demands that the placement sets no width or height, it
    // does not skip the check.
    struct Case {
        const char* control;
        std::optional<int> x, y, width, height;
    } cases[] = {
        { "Sheet", 4, 4, 646, 385 },
        { "A", 29, 364, {}, {} },
        { "B", 49, 364, {}, {} },
        { "KA", 230, 364, {}, {} }, // (19 + 130) x 1.55 = 230.95
        { "Z", 533, 364, {}, {} },
        { "New", 317, 34, {}, {} },
        { "Duplicate", 355, 34, {}, {} },
        { "Delete", 394, 34, {}, {} },
        { "Save", 433, 34, {}, {} }, // 317 + 116.25, not trunc(280 x 1.55) = 434
        { "Undo", 472, 34, {}, {} },
        { "Find", 510, 34, {}, {} },
        { "Comment", 549, 34, {}, {} },
        { "SongsWindow", 588, 34, {}, {} },
        { "AddPic", 320, 65, {}, {} },
        { "CopyPic", 356, 65, {}, {} },
        { "DeletePic", 393, 65, {}, {} },
        { "SavePic", 435, 65, {}, {} },
        { "UndoPic", 472, 65, {}, {} },
        { "FindPic", 514, 65, {}, {} },
        { "ReviewPic", 545, 65, {}, {} },
        { "CastPic", 587, 65, {}, {} },
        { "EntryList", 13, 32, 286, 232 },
        { "PanelUse", 308, 89, 330, 268 },
        { "Image", 201, 271, {}, {} },
        { "ListByStars", 23, 279, {}, {} },
        { "TotalLabel", 23, 302, {}, {} },
        { "TotalEntries", 124, 302, {}, {} },
        { "ImageButton", 23, 325, {}, {} },
        { "AddButton", 108, 325, {}, {} },
        { "FC1", 314, 100, {}, 18 },
        { "Title", 370, 97, 232, 18 },
        { "Category", 370, 124, 155, 18 },
        { "Artist", 370, 148, 108, 18 },
        { "CopyDate", 581, 227, 46, 18 },
        { "Value", 550, 201, 77, 18 },
        { "FC13", 314, 310, {}, 18 }, // the Condition row uses y 200 ...
        { "Condition", 370, 306, 108, 18 }, // ... and 198
        { "FC14", 491, 310, {}, 18 },
        { "BuyPrice", 550, 306, 77, 18 },
        { "LendDate", 550, 331, 77, 18 },
    };
    const std::vector<Placement> layout = resolutionLayout();
    for (const Case& c : cases) {
        const Placement* p = find(layout, c.control);
        ASSERT_NE(p, nullptr) << c.control;
        EXPECT_EQ(p->x, c.x) << c.control;
        EXPECT_EQ(p->y, c.y) << c.control;
        EXPECT_EQ(p->width, c.width) << c.control;
        EXPECT_EQ(p->height, c.height) << c.control;
    }
}

TEST(Resolution, OrderAndCoverage)
{
    const std::vector<Placement> layout = resolutionLayout();
    // sheet + 26 letters + 8 buttons + 8 captions + 8 singles + 36 grid controls
    ASSERT_EQ(layout.size(), 1u + 26 + 8 + 8 + 8 + 36);
    EXPECT_EQ(layout[0].control, "Sheet");
    EXPECT_EQ(layout[1].control, "A");
    EXPECT_EQ(layout[27].control, "New");
    EXPECT_EQ(layout[35].control, "AddPic");
    // The grid goes caption before entry, row by row, as the tab order does.
    EXPECT_EQ(layout[51].control, "FC1");
    EXPECT_EQ(layout[52].control, "Title");
    // Caption numbers do not give the position: FC6 belongs to the fourth pair, at 51 + 2 x 3 =
    // 57.
    EXPECT_EQ(layout[57].control, "FC6");
    EXPECT_EQ(layout[58].control, "Rating");
    // Entry widths scale from their definition: 150, 100, 70, 50, 30.
    const std::pair<const char*, int> widths[]
        = { { "Title", 232 }, { "Category", 155 }, { "Location", 108 }, { "Custom2", 77 }, { "CopyDate", 46 } };
    for (const auto& [name, width] : widths)
        EXPECT_EQ(find(layout, name)->width, width) << name;
}

TEST(Resolution, ScaleTruncatesTowardZero)
{
    // 249 x 1.55 = 385.95 must give 385, where rounding would give 386.
    const std::pair<int, int> cases[]
        = { { 0, 0 }, { 3, 4 }, { 19, 29 }, { 344, 533 }, { 205, 317 }, { 417, 646 }, { 249, 385 } };
    for (const auto& [base, applied] : cases)
        EXPECT_EQ(scaleCoordinate(base), applied) << base;
    // The first position is truncated before the steps of 38.75 are added, and the sum is
    // truncated again: 317 + 38.75 = 355.75 gives 355. Starting from the untruncated 317.75 would
    // give 356.
    const int buttons[] = { 317, 355, 394, 433, 472, 510, 549, 588 };
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(toolButtonX(k), buttons[k]) << k;
}
