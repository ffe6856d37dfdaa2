// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/checkerror.h"

#include "files/faultadvice.h"

namespace panelry {

void CheckError(DesktopServices& desktop, const Status& status, const QString& caption)
{
    if (status.ok())
        return;
    QString text
        = QString(10, QLatin1Char(' ')) + (status.text.isEmpty() ? runtimeErrorText(status.code) : status.text);
    // "File System Error" alone tells nothing: a full or read-only disk says so.
    if (const QString advice = faultAdvice(status); !advice.isEmpty())
        text += QStringLiteral("\n\n") + advice;
    else if (status.code == err::InvalidRecordDeclaration && !status.osText.isEmpty())
        text += QStringLiteral("\n\n") + status.osText.left(1).toUpper() + status.osText.mid(1) + QLatin1Char('.');
    desktop.message({ text, caption, MessageIcon::Warning, button::Ok, button::Ok });
}

} // namespace panelry
