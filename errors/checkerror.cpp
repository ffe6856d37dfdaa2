// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/checkerror.h"

namespace panelry {

void CheckError(DesktopServices& desktop, const Status& status, const QString& caption)
{
    if (status.ok())
        return;
    const QString text = status.text.isEmpty() ? runtimeErrorText(status.code) : status.text;
    desktop.message({ QString(10, QLatin1Char(' ')) + text, caption, MessageIcon::Warning, button::Ok, button::Ok });
}

} // namespace panelry
