// SPDX-License-Identifier: GPL-3.0-or-later
// Asked before a file the user named is written: a name that is a symbolic link
// (dangling or not) is replaced only after the user agreed, knowing where it points.
#pragma once

#include "desktop/desktop.h"

#include <QString>

namespace panelry {

// True when `target` may be written: it is no link, or the user answered Yes.
bool mayWriteOver(DesktopServices& desktop, const QString& target, const QString& caption);

} // namespace panelry
