// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/writeover.h"

#include "files/outsidefilewrite.h"

namespace panelry {

bool mayWriteOver(DesktopServices& desktop, const QString& target, const QString& caption)
{
    const QString question = replaceLinkQuestion(target);
    if (question.isEmpty())
        return true;
    return desktop.message({ question, caption, MessageIcon::Question, button::Yes | button::No, button::No })
        == button::Yes;
}

} // namespace panelry
