// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's small dialogs (Find, Lend) as data: a titled window of a
// fixed size in dialog units with the program's icon, its OK button the
// default, and OK and Cancel ending it as accept() and reject() do.
#pragma once

#include "widgets/windowdef.h"

class QDialog;

namespace panelry {

WindowDef smallDialogDef(const QString& name, const QString& title, int width, int height);

// One control of `def`; what it needs beyond its kind, name, text and place is
// set on the row returned (valid until the next control is added).
ControlDef& addControl(WindowDef& def, ControlKind kind, const char* name, const char* text, int x, int y,
    int width = -1, int height = -1);

// "&OK" (the default) at `okX` and "&Cancel" at `cancelX`, both on the line `y`.
void addOkCancel(WindowDef& def, int okX, int cancelX, int y);

// OK accepts and Cancel rejects `dialog`, through the overrides it may have.
void connectOkCancel(const BuiltWindow& built, QDialog& dialog);

} // namespace panelry
