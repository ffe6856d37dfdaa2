// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/auxwindows.h"

#include "catalog/app.h"

namespace panelry {

// Builds the table's controls before a derived constructor's body runs; app must outlive the
// dialog, which refers to it.
TableDialog::TableDialog(App& app, const WindowDef& def, Qt::WindowFlags flags)
    : QDialog(app.desktop.parentWindow(), flags)
    , m_app(app)
{
    m_built = buildWindow(*this, def, [&app] { app.desktop.beep(); });
}

} // namespace panelry
