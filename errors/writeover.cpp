// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/writeover.h"

#include "files/outsidefilewrite.h"

#include <QDir>
#include <QFileInfo>

namespace panelry {

bool mayWriteOver(DesktopServices& desktop, const QString& target, const QString& caption)
{
    const QString question = replaceLinkQuestion(target);
    // No question means there is no link to replace, and no box is shown.
    if (question.isEmpty())
        return true;
    // No is the default button, and any result but Yes counts as a refusal.
    return desktop.message({ question, caption, MessageIcon::Question, button::Yes | button::No, button::No })
        == button::Yes;
}

bool mayWriteOverExtended(
    DesktopServices& desktop, const QString& chosen, const QString& target, const QString& caption)
{
    const QFileInfo info(target);
    // If "list" was chosen and "list.csv" is written, the dialog never asked about the latter.
    // Links are left out because isFile() follows them and mayWriteOver asks about them below;
    // otherwise the user would face two boxes.
    if (target != chosen && info.isFile() && !info.isSymLink()) {
        const QString question
            = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(target));
        if (desktop.message({ question, caption, MessageIcon::Question, button::Yes | button::No, button::No })
            != button::Yes)
            return false;
    }
    return mayWriteOver(desktop, target, caption);
}

} // namespace panelry
