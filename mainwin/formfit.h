// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the laid-out main form whole: texts whose natural size runs into the
// control beside them are moved clear, the cover picture gets an area of its
// own that touches no other control, and the form takes the extent of what it
// holds (the window shows it in a scroll area when the screen is smaller).
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace panelry {

class BuiltWindow;

// The largest rectangle at `origin`, at most `maximum`, that overlaps none of
// `obstacles` (each kept `gap` away). Shrinks one side per obstacle, the one
// that keeps more of the area.
QRect clearArea(QPoint origin, QSize maximum, const std::vector<QRect>& obstacles, int gap);

// Moves the texts of the form clear of the controls before them on their row,
// caps the prompts of the edit fields at their field, and fixes the form's size
// to the extent of its controls and of the picture's area. Returns the
// picture's area in dialog units.
QSize settleForm(const BuiltWindow& built, QWidget& form, QSize pictureMaximum);

} // namespace panelry
