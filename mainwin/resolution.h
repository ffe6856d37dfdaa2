// SPDX-License-Identifier: GPL-3.0-or-later
// The larger layout of the main window for wide screens: base coordinates per
// control, scaled by 1.55 in exact arithmetic and truncated, applied once while
// the window opens.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace panelry {

class BuiltWindow;

// One control's new coordinates in dialog units; a coordinate left empty keeps
// its current value.
struct Placement {
    QString control;
    std::optional<int> x, y, width, height;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// trunc(base x 1.55), the scale of the larger layout.
int scaleCoordinate(int base);

// The base values (before scaling), in the order they are applied. The tool
// buttons are not among them: their x follows its own rule (toolButtonX).
const std::vector<Placement>& resolutionBase();
// x of the k-th tool button (k = 0..7): trunc(205 x 1.55) + 25k x 1.55, truncated.
int toolButtonX(int k);

// Every placement as applied, tool buttons included, in order.
std::vector<Placement> resolutionLayout();

// True when an opened window of `widthUnits` (whole dialog units) takes the
// larger layout: wider than the design's 429 units.
bool wantsLargerLayout(int widthUnits);

// Moves the controls of `window` to `layout`. A control the window does not
// have is an error, not something to pass over: the names of those missing, in
// layout order, and then nothing moves.
[[nodiscard]] QStringList applyLayout(const BuiltWindow& window, const std::vector<Placement>& layout);
// Moves the controls of `window` to the larger layout; as applyLayout.
[[nodiscard]] QStringList applyResolution(const BuiltWindow& window);

} // namespace panelry
