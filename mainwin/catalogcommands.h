// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the catalogue file's life: the file chosen at start,
// OpenCatalog (open, purge, lists, tabs, first entry shown) and the File menu's
// New, Open and Save As.
#pragma once

#include "catalog/lifecycle.h"

#include <QString>

namespace panelry {

class MainWindow;
struct Status;

class CatalogCommands {
public:
    explicit CatalogCommands(MainWindow& window);

    // Chooses the file to open at start: `givenFile` (named on the command line)
    // when it opens, else as the start always does (chooseStartUpCatalog).
    // Returns what the user is to be told once it is open.
    StartUpNotice startUp(const QString& givenFile = {});
    // OpenCatalog on CatalogPath. When the file does not open, the lists stay
    // empty and the user is told why.
    void openCatalog();
    // The same, telling nothing: the caller tells the user what it makes of it.
    Status tryOpenCatalog();
    void newFile();
    void openFile();
    // Opens `chosen` as File > Open does once the user has chosen it.
    void openChosen(const QString& chosen);
    void saveAs();

private:
    void report(const Status& status, const QString& caption);
    void tellCannotOpen(const QString& path, const Status& status, const QString& whatNow = {});
    enum class Failure { Tell, Quiet };
    Status openCatalog(Failure failure);

    MainWindow& m_window;
};

} // namespace panelry
