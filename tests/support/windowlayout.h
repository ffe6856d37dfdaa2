// SPDX-License-Identifier: GPL-3.0-or-later
// Windows checked against layouts typed from their published tables: each
// control's position and size in dialog units of the window's font, its text
// and its font, read from the widgets the program really built. A failure names
// the window, the control and the number that differs.
#pragma once

#include "widgets/windowdef.h"

#include <QColor>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace panelry::test {

// How far a control may stand from its table's position or size, in dialog
// units. Pixels are whole and a dialog unit is one and a half to two of them,
// so a placement rounded to the pixel is off by less than half a unit, and a
// control one unit away from its place is off by more.
inline constexpr double UnitTolerance = 0.5;

struct FontWant {
    int points = 8;
    bool bold = false;
    QColor colour; // invalid: the default text colour
    const char* family = "MS Sans Serif";
};

struct ControlWant {
    const char* name; // objectName
    std::optional<int> x, y, width, height; // none: not given (natural size, or left alone)
    const char* text = nullptr; // what the control shows; null: not checked
    std::optional<FontWant> font; // none: not checked
    const char* picture = nullptr; // an entry's display picture; null: not checked
    std::optional<bool> isDefault; // whether Return presses this button; none: not checked
};

struct WindowWant {
    const char* name; // for messages
    const char* title = nullptr; // null: not checked
    std::optional<int> width, height; // the window's client area
    std::optional<FontWant> font; // the window's own font
    std::vector<ControlWant> controls;
};

// A control's rectangle relative to `window`, in dialog units of `units`.
struct UnitRect {
    double x = 0, y = 0, width = 0, height = 0;
};
UnitRect unitRect(const QWidget* control, const QWidget* window, const DialogUnits& units);

// The text a control shows: a label's, a button's, a group's title, an entry's.
QString shownTextOf(const QWidget* control);

// Checks `window` and every control of `want`, each difference a failure of its own.
void expectWindowLayout(const QWidget* window, const WindowWant& want);
// One control of `window` (dialog units of the window's font).
void expectControl(const QWidget* window, const DialogUnits& units, const ControlWant& want, const std::string& where);

} // namespace panelry::test
