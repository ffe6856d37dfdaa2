// SPDX-License-Identifier: GPL-3.0-or-later
// Screen readers on Linux take an editable combo box's name from its text (Qt's
// own interface does so on purpose), so a field such as Category would be named
// by its value. The combo boxes of our windows speak their accessible name, the
// caption of their field, and give their text as their value.
#pragma once

class QComboBox;
class QString;

namespace panelry {

// Marks `box` as one of ours and names it (and its edit line) `name`. Mark it
// before anything asks for its accessible interface: Qt makes that once and keeps it.
void setComboSpokenName(QComboBox& box, const QString& name);

// Registers the interface for marked combo boxes; once per process is enough,
// more calls do nothing.
void installAccessibleCombos();

} // namespace panelry
