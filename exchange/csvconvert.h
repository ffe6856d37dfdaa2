// SPDX-License-Identifier: GPL-3.0-or-later
// What the File menu's conversions share without a window (their commands are in
// convertwin/): where their file dialogs start and how a failure is told.
#pragma once

#include "catalog/app.h"

namespace panelry {

// Where the conversions' file dialogs start: the file last converted, else the
// folder of the catalogue open in the main window, where the user's files are.
QString conversionStartPath(const App& app);

// The conversions' own error check: nothing when `status` is a success, otherwise
// a message box "Error: " + the runtime's text (the system's reason for a fault
// of the disk, and what to do) with one OK button; `keptFile`, when given, is
// named as left unchanged. A command other than the conversions names itself:
// `caption` titles the box and `deed` ("import") ends the line on the kept file.
// Returns the code.
int CheckConversionError(DesktopServices& desktop, const Status& status, const QString& keptFile = {},
    const QString& caption = {}, const QString& deed = QStringLiteral("conversion"));

} // namespace panelry
