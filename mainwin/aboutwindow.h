// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: name, version, maker, and a button that opens the home page.
#pragma once

#include "mainwin/auxwindows.h"

namespace panelry {

WindowDef aboutWindowDef(const QString& homePage);

class AboutDialog : public TableDialog {
public:
    explicit AboutDialog(App& app);
};

} // namespace panelry
