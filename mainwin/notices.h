// SPDX-License-Identifier: GPL-3.0-or-later
// Two notices: the one after the first start made a new catalogue file, and the
// hint to press ADD when the user starts typing into an empty catalogue.
#pragma once

#include "mainwin/auxwindows.h"

namespace panelry {

WindowDef newFileOpenedDef();
WindowDef pressAddDef();

// A window of texts with one default "&OK" button that closes it.
class NoticeDialog : public TableDialog {
public:
    NoticeDialog(App& app, const WindowDef& def);
};

} // namespace panelry
