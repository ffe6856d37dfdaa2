// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's dispatch table: which routine or procedure each menu item,
// button, tab, letter, list event and key runs. Procedures owned elsewhere are
// held as named slots, so that a test can watch them and the program can run
// without a procedure that is not there yet.
#pragma once

#include "importers/importcommand.h" // ImportOutcome
#include "mainwin/shownentry.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;

namespace panelry {

class MainWindow;
struct App;

// The modal procedures the main window calls. An empty slot does nothing.
struct Procedures {
    using Procedure = std::function<void(App&)>;
    Procedure splashWindow, aboutWindow, commentWindow, songsWindow, viewGraphic, newFileOpened, pressAdd;
    Procedure customNames, customOptions, toCsv, fromCsv, exportForeign;
    std::function<ImportOutcome(App&)> importForeign;
    // The statistics window, given how to list entries in the main window.
    using ShowEntries = std::function<void(const QString&, const std::vector<qint64>&, qint64)>;
    std::function<void(App&, const ShowEntries&)> collectionStatistics;
    // Reports and label stocks by menu item name ("JustTitleReport", "Avery5160", ...).
    QHash<QString, Procedure> reports;

    static Procedures standard();
};

class Dispatch : public QObject {
    Q_OBJECT
public:
    explicit Dispatch(MainWindow& window);

    Procedures& procedures() { return m_procedures; }

    void loadCaptions();
    // Prompts, Reports menu texts and the caption list from the captions in force.
    void refreshCaptions();
    void showSplash();
    void showNewFileNotice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What every command needs of the entry being typed before it runs: the
    // focused field taken into the buffer; and for a command that takes the
    // user elsewhere before any dialog of its own, the shown entry's leave().
    // False when the command is not to run.
    bool prepare(std::optional<Leave> leave);
    // Keeps the changed entry before the tab bar acts; true when it ate the event.
    bool keepBeforeTabBar(QEvent* event);
    QStringList tabTexts() const;
    void connectMenus();
    void connectControls();
    void yieldMenuKeys();
    bool isMenuKey(const QKeyEvent& key) const;
    void onAction(const char* name, std::function<void()> handler, std::optional<Leave> leave = {});
    void onButton(const char* name, std::function<void()> handler, std::optional<Leave> leave = {});
    void run(const Procedures::Procedure& procedure);
    void runThenSave(const Procedures::Procedure& procedure);
    // A report's run: the file is purged after one that completes; after one
    // the user cancelled, the window goes on as it was.
    void runReport(const Procedures::Procedure& procedure);
    void runCustomReport();
    void runStatistics();
    void runCustomNames();
    void runImport();
    void fieldPrintMenu();
    void showPrompts();

    MainWindow& m_window;
    Procedures m_procedures;
};

} // namespace panelry
