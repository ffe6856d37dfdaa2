// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop services for tests: answers come from queues set up by the test, and
// every request is recorded so the test can check what the user was shown.
#pragma once

#include "desktop/desktop.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace panelry::test {

class ScriptedDesktop : public DesktopServices {
public:
    // Answers, taken in order. With none queued: a message box answers its
    // default button, a file dialog is cancelled, a pop-up chooses nothing.
    std::deque<int> messageAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<int> popupAnswers;
    // Where choosePrinter sends output (a PDF file); empty = cancel.
    QString printToPdf;

    std::vector<MessageRequest> messages;
    // The windows on screen (their object names) when each message showed.
    std::vector<QStringList> windowsAtMessage;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<QStringList> popups;
    std::vector<QUrl> urls;
    std::vector<HelpTopic> help;
    int beeps = 0;
    int printDialogs = 0;

    int message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    int popupMenu(const QStringList& items, QPoint globalPos) override;
    void beep() override { ++beeps; }
    void openUrl(const QUrl& url) override { urls.push_back(url); }
    void showHelp(HelpTopic topic) override { help.push_back(topic); }
    bool choosePrinter(QPrinter& printer, int pageCount, QWidget* parent) override;
    // Records the halt as a message captioned "Halt" and throws ProgramHalted.
    [[noreturn]] void halt(const QString& text) override;

    const MessageRequest* lastMessage() const { return messages.empty() ? nullptr : &messages.back(); }
};

} // namespace panelry::test
