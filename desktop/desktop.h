// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the program asks of the desktop, behind one interface: the Qt
// implementation serves the program, a scripted one (tests/support) answers tests
// from a queue and records what was asked.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QPrinter;
class QWidget;

namespace panelry {

// Message box buttons as a sum of these values; the box returns one of them.
namespace button {
inline constexpr int Ok = 1, Yes = 2, No = 4, Abort = 8, Retry = 16, Ignore = 32, Cancel = 64, Help = 128;
}

enum class MessageIcon { None, Warning, Question, Information, Error };

struct MessageRequest {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Warning;
    int buttons = button::Ok;
    int defaultButton = button::Ok;
};

struct FileDialogRequest {
    QString title;
    QString filter; // "Panelry|*.pnl|ALL|*.*": description and pattern pairs
    QString startPath; // file or folder to start from
};

enum class HelpTopic { Contents, Search };

// Thrown only by the scripted desktop of the tests, so that a halt ends the
// procedure under test instead of the test process.
struct ProgramHalted {
    QString text;
};

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    virtual int message(const MessageRequest& request) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // Returns the 1-based number of the chosen item, 0 when none was chosen.
    virtual int popupMenu(const QStringList& items, QPoint globalPos) = 0;
    virtual void beep() = 0;
    virtual void openUrl(const QUrl& url) = 0;
    virtual void showHelp(HelpTopic topic) = 0;
    // Lets the user pick the printer (or a PDF file); false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, int pageCount, QWidget* parent) = 0;
    // Tells the user `text` in a last message box captioned "Halt", then ends the
    // program with exit code 0.
    [[noreturn]] virtual void halt(const QString& text) = 0;

    // The window that dialogs and message boxes are placed over; may be null.
    void setParentWindow(QWidget* window) { m_parent = window; }
    QWidget* parentWindow() const { return m_parent; }

private:
    QWidget* m_parent = nullptr;
};

} // namespace panelry
