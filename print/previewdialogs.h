// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's two small dialogs: jump to a page, and the size of the grid.
#pragma once

#include "catalog/app.h"
#include "widgets/windowdef.h"

namespace panelry {

const WindowDef& jumpToPageWindow();
const WindowDef& selectDisplayWindow();

// Asks for a page from 1 to totalPages; the current page when cancelled or closed.
int JumpToPage(App& app, int currentPage, int totalPages);
// Edits the grid in place (each 1 ... 10); there is no cancel.
void SelectDisplay(App& app, int& pagesAcross, int& pagesDown);

} // namespace panelry
