// SPDX-License-Identifier: GPL-3.0-or-later
// Asked before a file the user named is written: a name that is a symbolic link
// (dangling or not) is replaced only after the user agreed, knowing where it points.
#pragma once

#include "desktop/desktop.h"

#include <QString>

namespace panelry {

// True when `target` may be written: it is no link, or the user answered Yes.
bool mayWriteOver(DesktopServices& desktop, const QString& target, const QString& caption);
// The same for `target`, a name the program made from the `chosen` one (a suffix
// added): the save dialog asked about `chosen` only, so a file already there
// under `target` is asked about here.
bool mayWriteOverExtended(
    DesktopServices& desktop, const QString& chosen, const QString& target, const QString& caption);

} // namespace panelry
