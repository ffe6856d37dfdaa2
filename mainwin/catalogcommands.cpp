// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/catalogcommands.h"

#include "catalog/lifecycle.h"
#include "errors/standardwarning.h"
#include "errors/writeover.h"
#include "files/outsidefilewrite.h"
#include "mainwin/browse.h"
#include "mainwin/editfields.h"
#include "mainwin/entryediting.h"
#include "mainwin/mainwindow.h"
#include "mainwin/mainwindowdef.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <algorithm>

namespace panelry {

CatalogCommands::CatalogCommands(MainWindow& window)
    : m_window(window)
{
}

void CatalogCommands::report(const Status& status, const QString& caption)
{
    m_window.checkError(status, caption);
}

void CatalogCommands::tellCannotOpen(const QString& path, const Status& status, const QString& whatNow)
{
    m_window.app().desktop.message({ cannotOpenMessage(path, status, whatNow),
        QStringLiteral("Can't Open Panelry File"), MessageIcon::Warning, button::Ok, button::Ok });
}

StartUpNotice CatalogCommands::startUp(const QString& givenFile)
{
    App& app = m_window.app();
    if (!givenFile.isEmpty()) {
        app.catalog.close();
        app.catalog.setName(givenFile);
        Status opened = app.catalog.open();
        app.catalog.close();
        opened = keysOfferedRebuild(givenFile, opened);
        if (opened) {
            m_window.state().catalogPath = givenFile;
            removeStaleTemporaries(QFileInfo(givenFile).absolutePath());
            return StartUpNotice::None;
        }
        tellCannotOpen(
            givenFile, opened, QStringLiteral("Panelry opens the catalogue it opens when no file is named instead."));
    }
    const StartUpChoice choice = chooseStartUpCatalog(app, [this](const Status& s, const QString& c) { report(s, c); });
    m_window.state().catalogPath = choice.catalogPath;
    // What killed conversions and imports left beside the catalogue goes now.
    removeStaleTemporaries(QFileInfo(choice.catalogPath).absolutePath());
    if (choice.notice == StartUpNotice::NewFile)
        m_window.enableNewAndDuplicate();
    return choice.notice;
}

void CatalogCommands::openCatalog()
{
    (void)openCatalog(Failure::Tell);
}

Status CatalogCommands::tryOpenCatalog()
{
    return openCatalog(Failure::Quiet);
}

Status CatalogCommands::openCatalog(Failure failure)
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    BrowseLists& lists = m_window.lists();
    BrowseController& browse = m_window.browse();

    m_window.setWindowTitle(literalTitle(catalogCaption(state.catalogPath)));
    m_window.setWindowFilePath(rtrimmed(state.catalogPath));
    state.currentText = AllTabText;
    state.currentTab = AllTabNumber;
    m_window.enableNewAndDuplicate();
    state.listByStars = false;
    if (auto* order = qobject_cast<QCheckBox*>(m_window.control(QStringLiteral("ListByStars"))))
        order->setChecked(false);
    // Positions in the undo list and a pending entry belong to the file as it
    // was; after the purge (or in another file) they would point at other records.
    m_window.shownEntry().undo.clear();
    m_window.setEnabled({ "Undo", "EntryUndo" }, false);
    m_window.shownEntry().pendingAdd = 0;
    state.pendingFind = 0;
    m_window.shownEntry().recordChanged = false;
    state.openStart.clear();
    // The tabs stay until the new categories are known: opening the same file
    // again, or one with the same categories, then leaves them as they are.
    RowList rows = lists.clearForRefill();

    // The rows come in the list index's order: checking that as they come
    // touches each one while it is still at hand.
    FollowsInOrder inOrder(ShownLine::Title);
    const auto openedFile = [&] {
        return openAndPurge(app, state.catalogPath, [this](const Status& s, const QString& c) { report(s, c); },
            { [&rows, &inOrder](LiveEntry&& entry) {
                 appendRow(rows, std::move(entry), ShownLine::Title);
                 if (rows.size() > 1)
                     inOrder.next(rows[rows.size() - 2], rows.back());
             },
                false,
                [&rows](qint64 records) {
                    const size_t wanted = size_t(std::max<qint64>(records, 0));
                    if (rows.capacity() > 2 * wanted + 1024)
                        rows = RowList(); // a much larger file's room is given back
                    rows.reserve(wanted);
                },
                &lists.linePool() });
    };
    OpenedCatalog opened = openedFile();
    if (opened.open.code == err::KeysInvalid && keysOfferedRebuild(state.catalogPath, opened.open))
        opened = openedFile();
    state.fileOpen = opened.open.ok();
    lists.rebuild(std::move(rows), ShownLine::Title, std::move(opened.categories), std::move(opened.artists),
        inOrder.holds() ? AllQueue::Checked::InOrder : AllQueue::Checked::No);
    browse.rebuildCategoryTabs();
    m_window.fields().setChoices();
    if (!opened.open && failure == Failure::Tell)
        tellCannotOpen(state.catalogPath, opened.open);

    browse.selectAllTab();
    browse.selectRow(0);
    state.totalEntries = lists.all().size();
    if (lists.all().empty()) {
        // Nothing to show: the buffer would still hold whatever the scan read last.
        app.catalog.buffer().clear();
        m_window.shownEntry().asRead = app.catalog.buffer();
        browse.fitPicture();
    }
    browse.displaySelection();
    m_window.redisplay();
    showWhetherOpen();
    return opened.open;
}

void CatalogCommands::newFile()
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    const auto chosen = app.desktop.saveFile({ NewFileTitle, CatalogFilter, state.catalogPath });
    if (!chosen || !mayWriteCatalogAs(*chosen, NewFileTitle) || !m_window.shownEntry().leave(Leave::NewFile))
        return;
    state.catalogPath = *chosen;
    app.catalog.close();
    createCatalogFile(app, state.catalogPath, [this](const Status& s, const QString& c) { report(s, c); });
    m_window.enableNewAndDuplicate();
    openCatalog();
}

namespace {

// Whether `chosen` opens, tried beside the open catalogue so that nothing of the
// user's is closed for a file that will not open. The open catalogue itself
// would be refused as locked by us: choosing it again simply reopens it.
Status triedBeside(const QString& chosen, const QString& openPath)
{
    const QString canonical = QFileInfo(chosen).canonicalFilePath();
    if (!canonical.isEmpty() && canonical == QFileInfo(rtrimmed(openPath)).canonicalFilePath())
        return Status::success();
    CatalogFile trial;
    trial.setName(chosen);
    Status opened = trial.open();
    trial.close();
    return opened;
}

} // namespace

void CatalogCommands::openFile()
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    const QString start = state.openStart.isEmpty() ? state.catalogPath : state.openStart;
    const auto chosen = app.desktop.openFile({ OpenFileTitle, CatalogFilter, start });
    if (!chosen)
        return;
    openChosen(*chosen);
}

void CatalogCommands::openChosen(const QString& path)
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    const QString previous = state.catalogPath;
    const bool hadOneOpen = state.fileOpen;
    const QString stays = QStringLiteral("The catalogue you had open, \"%1\", stays open.")
                              .arg(QFileInfo(rtrimmed(previous)).absoluteFilePath());
    // Not a catalogue (a CSV chosen through ALL, say), or locked: the user goes
    // on in the catalogue they had, with its undo list and the entry shown.
    if (hadOneOpen) {
        if (const Status tried = keysOfferedRebuild(path, triedBeside(path, previous)); !tried) {
            tellCannotOpen(path, tried, stays);
            return;
        }
    }
    if (!m_window.shownEntry().leave(Leave::OpenFile))
        return;
    state.catalogPath = path;
    app.catalog.close();
    const Status opened = tryOpenCatalog();
    if (opened)
        return;
    // It opened a moment ago and not now (another program took it meanwhile).
    QString whatNow;
    if (hadOneOpen) {
        state.catalogPath = previous;
        if (tryOpenCatalog())
            whatNow = stays;
    }
    tellCannotOpen(path, opened, whatNow);
}

void CatalogCommands::saveAs()
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    // The open catalogue's folder, even when an earlier Save As went elsewhere and
    // another catalogue has been opened since.
    const QString start = QFileInfo(state.catalogPath).absolutePath();
    const auto chosen = app.desktop.saveFile({ SaveAsTitle, CatalogFilter, start });
    if (!chosen || !mayWriteCatalogAs(*chosen, SaveAsTitle) || !m_window.shownEntry().leave(Leave::SaveAs))
        return;
    state.changeFile = *chosen;
    if (const Status outside = app.catalog.changedOutside(); !outside) {
        saveAsFromOpenFile(outside);
        return;
    }
    app.catalog.close();
    state.fileOpen = false;
    if (Status copied = app.catalog.copyTo(state.changeFile); !copied) {
        report(copied, QStringLiteral("Can't Copy Panelry"));
        // Switching to a copy that was never made would show an empty catalogue
        // and remember it; stay with the file the user had.
        openCatalog();
        return;
    }
    state.catalogPath = state.changeFile;
    openCatalog();
}

bool CatalogCommands::mayWriteCatalogAs(const QString& target, const QString& caption)
{
    DesktopServices& desktop = m_window.app().desktop;
    if (const Status writable = checkWritableTarget(target); !writable) {
        desktop.message({ QStringLiteral("\"%1\" could not be saved: %2\n\nNothing was written there.")
                              .arg(QDir::toNativeSeparators(target), writeFailureText(writable)),
            caption, MessageIcon::Warning, button::Ok, button::Ok });
        return false;
    }
    return mayWriteOver(desktop, target, caption);
}

Status CatalogCommands::keysOfferedRebuild(const QString& path, const Status& opened)
{
    if (opened.code != err::KeysInvalid)
        return opened;
    DesktopServices& desktop = m_window.app().desktop;
    const QString name = QFileInfo(rtrimmed(path)).absoluteFilePath();
    (void)StandardWarning(desktop, warning::InvalidKey, opened, name); // No stops the program
    CatalogFile file;
    file.setName(rtrimmed(path));
    if (const Status rebuilt = file.buildKeys(); !rebuilt)
        StandardWarning(desktop, warning::KeyRebuildError, rebuilt, name); // stops the program
    Status reopened = file.open();
    file.close();
    return reopened;
}

// Another program deleted, replaced or damaged the open file: the copy is made
// from what this window still holds open, and the entry on screen, when its
// save was refused, is saved into the copy. A damaged file has nothing sound left
// to copy; the window then stays as it is.
void CatalogCommands::saveAsFromOpenFile(const Status& outside)
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    const Status copied = outside.cause == Cause::Damaged ? outside : app.catalog.copyOpenTo(state.changeFile);
    if (!copied) {
        report(copied, QStringLiteral("Can't Copy Panelry"));
        return;
    }
    const CatalogRecord shown = app.catalog.buffer();
    app.catalog.close();
    state.catalogPath = state.changeFile;
    app.catalog.setName(state.catalogPath);
    if (const Status opened = app.catalog.open(); opened) {
        app.catalog.buffer() = shown;
        (void)m_window.shownEntry().leave(Leave::Row); // the typed entry goes into the copy
    }
    openCatalog();
}

void CatalogCommands::resumeAfterReport(const CatalogRecord& shown)
{
    App& app = m_window.app();
    MainState& state = m_window.state();
    // The run closed the file it shared: open it again as it is, unpurged, so
    // that the undo list still holds.
    if (state.fileOpen && !app.catalog.isOpen()) {
        if (const Status reopened = app.catalog.open(); !reopened) {
            openCatalog();
            return;
        }
    }
    // The position the shown entry was read from, for the next save.
    (void)app.catalog.get(state.currentPointer);
    app.catalog.buffer() = shown;
}

void CatalogCommands::showWhetherOpen()
{
    const bool open = m_window.state().fileOpen;
    if (!open) {
        m_window.setWindowTitle(literalTitle(NoCatalogTitle));
        m_window.setWindowFilePath({});
        // Every command that needs a catalogue says so when chosen.
        m_window.setEnabled({ "Save", "EntrySave", "Undo", "EntryUndo" }, true);
    }
    // Without a catalogue there is nothing to type into, and nothing typed
    // could be kept.
    for (const EditFieldDef& def : editFields())
        if (QWidget* field = m_window.control(def.name))
            field->setEnabled(open);
    for (const char* name : { "ListByStars", "Comment", "SongsWindow", "AddButton", "ImageButton" })
        if (QWidget* control = m_window.control(QString::fromLatin1(name)))
            control->setEnabled(open);
}

} // namespace panelry
