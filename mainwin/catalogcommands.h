// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the catalogue file's life: the file chosen at start,
// OpenCatalog (open, purge, lists, tabs, first entry shown) and the File menu's
// New, Open and Save As.
#pragma once

#include <QString>

namespace panelry {

class MainWindow;
struct Status;

class CatalogCommands {
public:
    explicit CatalogCommands(MainWindow& window);

    // Finds or creates the file to open; true when a new file was created.
    bool startUp();
    void openCatalog();
    void newFile();
    void openFile();
    void saveAs();

private:
    void report(const Status& status, const QString& caption);

    MainWindow& m_window;
};

} // namespace panelry
