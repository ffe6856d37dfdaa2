// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/resolution.h"

#include "mainwin/mainwindowdef.h"
#include "widgets/windowdef.h"

#include <QWidget>

namespace panelry {

namespace {

// An integer ratio keeps the truncation free of floating-point rounding.
constexpr int ScaleNumerator = 155; // K = 1.55
constexpr int ScaleDenominator = 100;

// The edit grid's captions and entries keep their window-definition base, but
// the Condition / BuyPrice row sits one unit lower.
constexpr int ConditionRowPromptY = 200;
constexpr int ConditionRowFieldY = 198;

// The order is part of the contract: resolutionLayout takes index 0 as the sheet, 1 to 26 as the
// letters and the rest from 27. A new row belongs after the letters.
std::vector<Placement> buildBase()
{
    std::vector<Placement> table;
    table.push_back({ "Sheet", 3, 3, 417, 249 });
    for (int k = 0; k < 26; ++k)
        table.push_back({ letterName(k + 1), 19 + 13 * k, 235, {}, {} });
    // One x per tool button, in the order of toolButtons(); the two lists must stay the same
    // length.
    const int capBaseX[] = { 207, 230, 254, 281, 305, 332, 352, 379 };
    for (size_t k = 0; k < toolButtons().size(); ++k)
        table.push_back({ toolButtons()[k].capName, capBaseX[k], 42, {}, {} });
    table.push_back({ "EntryList", 9, 21, 185, 150 });
    table.push_back({ "PanelUse", 199, 58, 213, 173 });
    table.push_back({ "Image", 130, 175, {}, {} });
    table.push_back({ "ListByStars", 15, 180, {}, {} });
    table.push_back({ "TotalLabel", 15, 195, {}, {} });
    table.push_back({ "TotalEntries", 80, 195, {}, {} });
    table.push_back({ "ImageButton", 15, 210, {}, {} });
    table.push_back({ "AddButton", 70, 210, {}, {} });
    // Each field adds two rows, its caption and its entry. The Condition row is recognised by its
    // y of 197, so moving it in editFields() means changing the test here.
    for (const EditFieldDef& field : editFields()) {
        const bool conditionRow = field.y == 197;
        table.push_back({ QStringLiteral("FC%1").arg(field.slot), field.promptX,
            conditionRow ? ConditionRowPromptY : field.promptY, {}, 12 });
        table.push_back({ field.name, field.x, conditionRow ? ConditionRowFieldY : field.y, field.width, 12 });
    }
    return table;
}

std::optional<int> scaled(std::optional<int> base)
{
    return base ? std::optional<int>(scaleCoordinate(*base)) : std::nullopt;
}

} // namespace

int scaleCoordinate(int base)
{
    // For example 205 gives 31775 / 100 = 317.
    return base * ScaleNumerator / ScaleDenominator; // bases are never negative
}

const std::vector<Placement>& resolutionBase()
{
    static const std::vector<Placement> table = buildBase();
    return table;
}

int toolButtonX(int k)
{
    // The start and the offset are truncated separately. For k = 1 that is 317 + 38 = 355, while
    // scaling 230 in one go would give 356.
    return scaleCoordinate(205) + 25 * k * ScaleNumerator / ScaleDenominator;
}

std::vector<Placement> resolutionLayout()
{
    std::vector<Placement> applied;
    const auto& base = resolutionBase();
    // Table order: the sheet, the letters, then the tool buttons, then the rest.
    applied.push_back(
        { base[0].control, scaled(base[0].x), scaled(base[0].y), scaled(base[0].width), scaled(base[0].height) });
    for (size_t i = 1; i <= 26; ++i)
        applied.push_back({ base[i].control, scaled(base[i].x), scaled(base[i].y), {}, {} });
    // These carry the buttons' own names; their captions, under capName, come with the rest below.
    for (size_t k = 0; k < toolButtons().size(); ++k)
        applied.push_back({ toolButtons()[k].name, toolButtonX(int(k)), scaleCoordinate(22), {}, {} });
    for (size_t i = 27; i < base.size(); ++i)
        applied.push_back(
            { base[i].control, scaled(base[i].x), scaled(base[i].y), scaled(base[i].width), scaled(base[i].height) });
    return applied;
}

bool wantsLargerLayout(int widthUnits)
{
    // A window of exactly 429 units keeps the design layout; 430 takes the larger one.
    return widthUnits > MainWindowWidth;
}

QStringList applyLayout(const BuiltWindow& window, const std::vector<Placement>& layout)
{
    // All names are checked before the first move, so a missing control cannot leave the window
    // half rearranged.
    QStringList missing;
    for (const Placement& place : layout) {
        if (!window.widget(place.control))
            missing << place.control;
    }
    if (!missing.isEmpty())
        return missing;
    for (const Placement& place : layout) {
        QWidget* widget = window.widget(place.control);
        // Starting from the current geometry is what lets an empty coordinate keep its value.
        QRect r = widget->geometry();
        if (place.x)
            r.moveLeft(window.units.toPixelsX(*place.x));
        if (place.y)
            r.moveTop(window.units.toPixelsY(*place.y));
        // Sizes from both rounded edges, as the window builder places them.
        const double x = window.units.fromPixelsX(r.left());
        const double y = window.units.fromPixelsY(r.top());
        // The left edge must be moved first, since the width is the distance to the rounded right
        // edge. At 1.6 pixels per unit, rounding to nearest, x 1 and width 3 have edges 2 and 6,
        // so 4 pixels, where 4.8 alone would give 5. Without a new x, the current left edge is
        // converted back to units.
        if (place.width)
            r.setWidth(window.units.toPixelsX(place.x.value_or(x) + *place.width) - r.left());
        if (place.height)
            r.setHeight(window.units.toPixelsY(place.y.value_or(y) + *place.height) - r.top());
        widget->setGeometry(r);
    }
    return {};
}

QStringList applyResolution(const BuiltWindow& window)
{
    return applyLayout(window, resolutionLayout());
}

} // namespace panelry
