// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's commands that make one file of another, each with its windows:
// a catalogue file to a comma-delimited file beside it and back, and another
// program's collection to a new catalogue. Each asks for the file, shows its
// progress while it runs and reports a failure in one message box. None touches
// the catalogue open in the main window.
#pragma once

#include "catalog/app.h"
#include "importers/importcommand.h"

namespace panelry {

void ToCSV(App& app);
void FromCSV(App& app);
ImportOutcome ImportFromAnotherProgram(App& app);

} // namespace panelry
