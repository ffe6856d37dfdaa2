// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/csvconvert.h"

namespace panelry {

int CheckConversionError(DesktopServices& desktop, const Status& status)
{
    if (status.ok())
        return 0;
    // For a file-system error the system's own reason says more than "File System Error".
    const QString text = status.code == err::FileSystemError && !status.osText.isEmpty() ? status.osText
        : status.text.isEmpty()                                                          ? runtimeErrorText(status.code)
                                                                                         : status.text;
    desktop.message({ QStringLiteral("Error: ") + text, QString(), MessageIcon::Warning, button::Ok, button::Ok });
    return status.code;
}

} // namespace panelry
