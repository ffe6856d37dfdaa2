// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripteddesktop.h"

#include <QApplication>
#include <QPrinter>
#include <QWidget>

namespace panelry::test {

// Stands in for the user during tests. Message boxes, file dialogs and pop-ups record the request,
// then take the front answer off their own queue, or fall back to a fixed reply when it is empty.
// Choosing a printer is counted and decided by a single path, and a halt leaves by an exception.
int ScriptedDesktop::message(const MessageRequest& request)
{
    messages.push_back(request);
    QStringList shown;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window->objectName();
    // Added once per message() call, even when nothing is visible, so the list stays in step with
    // the boxes shown.
    windowsAtMessage.push_back(shown);
    if (messageAnswers.empty())
        return request.defaultButton;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDesktop::openFile(const FileDialogRequest& request)
{
    fileDialogs.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    // Moved out through swap: a copy of the optional makes GCC 12 warn, wrongly,
    // that its QString may be used uninitialised.
    std::optional<QString> answer;
    answer.swap(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDesktop::saveFile(const FileDialogRequest& request)
{
    // Open and save dialogs share one queue and one record, so their answers are queued in the
    // order the program asks.
    return openFile(request);
}

int ScriptedDesktop::popupMenu(const QStringList& items, QPoint)
{
    popups.push_back(items);
    if (popupAnswers.empty())
        return 0;
    const int answer = popupAnswers.front();
    popupAnswers.pop_front();
    return answer;
}

bool ScriptedDesktop::choosePrinter(QPrinter& printer, int, QWidget*)
{
    ++printDialogs;
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    return true;
}

void ScriptedDesktop::halt(const QString& text)
{
    // Goes straight into the record, not through message(): no queued answer is used up.
    messages.push_back({ text, QStringLiteral("Halt"), MessageIcon::Warning, button::Ok, button::Ok });
    throw ProgramHalted { text };
}

} // namespace panelry::test
