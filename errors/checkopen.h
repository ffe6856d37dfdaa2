// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a record file for a report, or stops the program: recovers a stale lock,
// creates a missing file when asked to, offers to rebuild damaged keys, and ends
// the program through the desktop's halt when the file cannot be used.
#pragma once

#include "desktop/desktop.h"
#include "store/recordfile.h"

#include <optional>

namespace panelry {

// Returns only with `file` open in `openMode` (or already open). `overrideCreate`
// 1 creates a missing file empty; any other value given refuses creation (warning
// 4); none given treats a missing file like any other failure.
void CheckOpen(DesktopServices& desktop, RecordFile& file, std::optional<int> overrideCreate = std::nullopt,
    Access openMode = Access::ReadWriteDenyWrite);

} // namespace panelry
