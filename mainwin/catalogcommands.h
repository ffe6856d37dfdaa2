// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's side of the catalogue file's life: the file chosen at start,
// OpenCatalog (open, purge, lists, tabs, first entry shown) and the File menu's
// New, Open and Save As.
#pragma once

#include "catalog/catalogrecord.h"
#include "catalog/lifecycle.h"

#include <QString>

namespace panelry {

class MainWindow;

inline const QString NoCatalogTitle = QStringLiteral("Panelry - No Catalogue Open");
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
    // After a report or label run that did not complete: the file as it was,
    // the lists, the undo list and the buffer `shown` as they were.
    void resumeAfterReport(const CatalogRecord& shown);

private:
    // The title and the form say whether a catalogue is open.
    void showWhetherOpen();
    void report(const Status& status, const QString& caption);
    void tellCannotOpen(const QString& path, const Status& status, const QString& whatNow = {});
    enum class Failure { Tell, Quiet };
    Status openCatalog(Failure failure);
    void saveAsFromOpenFile(const Status& outside);
    // Whether a catalogue may be written as `target`, asked before anything is
    // closed: what is no file is refused as every file written is, with the
    // reason and what to do, and a link is replaced only once the user agreed.
    bool mayWriteCatalogAs(const QString& target, const QString& caption);
    // For a file refused with damaged keys: the Yes/No offer to rebuild them (No
    // stops the program, as does a rebuild that fails); then how `path` opens.
    Status keysOfferedRebuild(const QString& path, const Status& opened);

    MainWindow& m_window;
};

} // namespace panelry
