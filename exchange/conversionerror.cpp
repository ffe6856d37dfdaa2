// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/csvconvert.h"

#include "files/faultadvice.h"

namespace panelry {

int CheckConversionError(DesktopServices& desktop, const Status& status, const QString& keptFile,
    const QString& caption, const QString& deed)
{
    if (status.ok())
        return 0;
    // For a file-system error the system's own reason says more than "File System Error".
    const QString remedy = faultRemedy(status);
    const QString reason = remedy.isEmpty() && status.code != err::FileSystemError ? QString() : faultReason(status);
    QString text = QStringLiteral("Error: ")
        + (!reason.isEmpty()                                                      ? reason
                : status.code == err::FileSystemError && !status.osText.isEmpty() ? status.osText
                : status.text.isEmpty()                                           ? runtimeErrorText(status.code)
                                                                                  : status.text);
    if (status.code == err::InvalidRecordDeclaration && !status.osText.isEmpty())
        // A FIFO, device or folder: "it is a named pipe (FIFO), not a file".
        text = QStringLiteral("Error: the file chosen cannot be converted: %1.").arg(status.osText);
    if (!remedy.isEmpty())
        text += QStringLiteral("\n\n") + remedy;
    if (!keptFile.isEmpty())
        text += QStringLiteral("\n\n%1 is as it was before the %2.").arg(keptFile, deed);
    desktop.message({ text, caption, MessageIcon::Warning, button::Ok, button::Ok });
    return status.code;
}

} // namespace panelry
