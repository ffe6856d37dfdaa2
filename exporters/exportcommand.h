// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu's "Export To Another Program...": writes the catalogue open in
// the main window as a Tellico (.tc) or GCstar (.gcs) collection, chosen by
// the name the user gives, with its progress and Cancel, and says at the end
// what was written and what could not be carried.
#pragma once

#include "catalog/app.h"

namespace panelry {

void ExportToAnotherProgram(App& app);

} // namespace panelry
