// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: built from its table, with its menu bar, and the parts that
// act on it (browse list, file commands, edit fields, dispatch). The window owns
// those parts and the lists; the catalogue file and record buffer are the App's.
#pragma once

#include "catalog/app.h"
#include "mainwin/browse.h"
#include "mainwin/browselists.h"
#include "mainwin/mainstate.h"
#include "mainwin/shownentry.h"
#include "values/status.h"
#include "widgets/windowdef.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QAction;
class QScrollArea;
class QTabWidget;

namespace panelry {

class UniformListView;

class BrowseController;
class CatalogCommands;
class EditFields;
class EntryEditing;
class FindCommand;
class Dispatch;
class FilterBox;
class CoverWall;
class Lending;

struct StartOptions {
    // Opens the window at this size instead of maximised (the screen decides
    // the maximised size; tests choose their own).
    std::optional<QSize> windowSize;
    // The catalogue named on the command line; empty when none was.
    QString catalogPath;
    // Called once the window shows the catalogue's list, before any notice.
    std::function<void()> shown;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(App& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start sequence up to the event loop: captions, splash, the window
    // opened (and adapted to a wide screen), menus, the catalogue opened.
    void start(const StartOptions& options = {});
    // Closes the catalogue file; what was typed and not saved is not saved.
    void finish();

    App& app() { return m_app; }
    MainState& state() { return m_state; }
    // The shown entry's editing state: pending entry, changed flag, undo list.
    ShownEntry& shownEntry() { return *m_shown; }
    UndoQueue& undo() { return m_shown->undo; }
    CatalogRecord& currentRecord() { return m_shown->asRead; }
    BrowseLists& lists() { return m_lists; }
    const BuiltWindow& built() const { return m_built; }
    BrowseController& browse() { return *m_browse; }
    CatalogCommands& files() { return *m_files; }
    EditFields& fields() { return *m_fields; }
    EntryEditing& editing() { return *m_editing; }
    FindCommand& find() { return *m_find; }
    Dispatch& dispatch() { return *m_dispatch; }
    FilterBox& filter() { return *m_filter; }
    CoverWall& coverWall() { return *m_coverWall; }
    Lending& lending() { return *m_lending; }

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QWidget* control(const QString& name) const { return m_built.widget(name); }
    QTabWidget* sheet() const;
    UniformListView* entryList() const;
    // Enables or disables menu items and controls by name.
    void setEnabled(std::initializer_list<const char*> names, bool enabled);
    void enableNewAndDuplicate();
    // The window's width in whole dialog units.
    int widthInUnits() const;
    // Controls the larger layout names that this window lacks; with any, the
    // window kept its design layout.
    const QStringList& layoutMissing() const { return m_layoutMissing; }
    // The largest the cover picture may be shown (dialog units): its own area of
    // the form, at most 80 x 100.
    QSize pictureArea() const { return m_pictureArea; }

    // Shows the buffer in the edit fields and the total.
    void redisplay();
    void showTotal();
    // Refuses a command that writes to the file while none is open.
    bool requireOpenFile();
    void checkError(const Status& status, const QString& caption);
    void setDisplayedLetter(int letter);

signals:
    // The user chose Exit or closed the window.
    void exitRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void sizeIcons();

    App& m_app;
    MainState m_state;
    BrowseLists m_lists;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_central = nullptr;
    QSize m_pictureArea { PictureMaxWidth, PictureMaxHeight };
    QStringList m_layoutMissing;
    BuiltWindow m_built;
    QHash<QString, QAction*> m_actions;
    QTimer m_focusTimer; // runs while the window has the focus; nothing reacts to it
    std::unique_ptr<BrowseController> m_browse;
    std::unique_ptr<CatalogCommands> m_files;
    std::unique_ptr<EditFields> m_fields;
    std::unique_ptr<EntryEditing> m_editing;
    std::unique_ptr<ShownEntry> m_shown;
    std::unique_ptr<FindCommand> m_find;
    std::unique_ptr<Dispatch> m_dispatch;
    // Parented to the window, which deletes them.
    FilterBox* m_filter = nullptr;
    CoverWall* m_coverWall = nullptr;
    Lending* m_lending = nullptr;
};

// Runs the main window until the user exits; the program ends when it returns.
int runMainWindow(App& app, const StartOptions& options = {});

} // namespace panelry
