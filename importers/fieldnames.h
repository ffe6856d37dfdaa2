// SPDX-License-Identifier: GPL-3.0-or-later
// What the user calls each catalogue field: the captioned fields of the
// eighteen caption slots, and the names of the texts and the picture that the
// main window shows without a caption.
#pragma once

#include "catalog/app.h"
#include "catalog/captions.h"

#include <array>

namespace panelry {

// The field each caption slot names, in slot order: slot n at [n - 1].
const std::array<cf::Field, CaptionSlots>& captionedFields();
// The caption slot of `field`; 0 for a field without a caption.
int captionSlotOf(cf::Field field);

// The name the user knows a field by: its caption in force (the default when it
// is blank), or the main window's name for the texts and the picture
// ("History", "Characters and Story", "Cover Picture").
QString fieldLabel(const Captions& captions, cf::Field field);

} // namespace panelry
