// SPDX-License-Identifier: GPL-3.0-or-later
// The print range dialog asked before a report makes its first page: all pages
// or a first-to-last range. The answer goes to App::print (printOK,
// printPropFrom, printPropTo); closing the dialog other than by its buttons
// leaves them as they were.
#pragma once

#include "catalog/app.h"
#include "widgets/windowdef.h"

namespace panelry {

const WindowDef& printPagesWindow();

// Modal. The range follows the radio button that last received the focus.
// The dialog stands clear of `keepInSight` (the run's progress window) when
// the screen has room beside it.
void PrintPages(App& app, const QWidget* keepInSight = nullptr);

} // namespace panelry
