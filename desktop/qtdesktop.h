// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop services the program uses: Qt's message box, file dialogs, menus,
// print dialog and the desktop's URL handler.
#pragma once

#include "desktop/desktop.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;

namespace panelry {

// "Gif|*.GIF|ALL|*.*" -> {"Gif (*.GIF)", "ALL (*)"}: "*.*" is every file, also
// one without a dot in its name. A trailing description without a pattern is
// dropped.
QStringList nameFiltersFromPairs(const QString& pairs);

// Qt's buttons for a sum of our button values, and back.
QMessageBox::StandardButtons standardButtons(int buttons);
QMessageBox::StandardButton standardButton(int button);
int buttonValue(QMessageBox::StandardButton button);

enum class FileDialogMode { Open, Save };

// The file dialog for `request`, not yet shown. Its name filters match file
// names in either letter case ("*.GIF" lists cover.gif too).
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, FileDialogMode mode, QWidget* parent);

// The message box for `request`, not yet shown.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageRequest& request, QWidget* parent);

class QtDesktop : public DesktopServices {
public:
    int message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    int popupMenu(const QStringList& items, QPoint globalPos) override;
    void beep() override;
    void openUrl(const QUrl& url) override;
    void showHelp(HelpTopic topic) override;
    bool choosePrinter(QPrinter& printer, int pageCount, QWidget* parent) override;
    [[noreturn]] void halt(const QString& text) override;

    // The folder holding the HTML manual's pages; help tells the user when it is
    // missing.
    void setManualFolder(const QString& folder) { m_manualFolder = folder; }
    QString manualFolder() const { return m_manualFolder; }

private:
    bool choosePdfFile(QPrinter& printer, QWidget* parent);

    QString m_manualFolder;
};

} // namespace panelry
