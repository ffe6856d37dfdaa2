// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's check after a catalogue-file or queue step: one message box
// when the step failed, nothing when it succeeded. The caller goes on either way.
#pragma once

#include "desktop/desktop.h"
#include "values/status.h"

#include <QString>

namespace panelry {

// Shows ten spaces and the runtime's error text under `caption` (the step that
// failed, e.g. "Can't Add Comic") when `status` is an error; for a fault of the
// disk, the system's reason and what to do follow.
void CheckError(DesktopServices& desktop, const Status& status, const QString& caption);

} // namespace panelry
