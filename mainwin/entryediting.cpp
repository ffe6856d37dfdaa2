// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/entryediting.h"

#include "catalog/catalogrecord.h"
#include "desktop/startfolder.h"
#include "mainwin/browse.h"
#include "mainwin/editfields.h"
#include "mainwin/mainwindow.h"
#include "values/daynumber.h"
#include "widgets/uniformlist.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <algorithm>

namespace panelry {

EntryEditing::EntryEditing(MainWindow& window)
    : m_window(window)
{
}

UndoRow EntryEditing::noteShown() const
{
    const MainState& state = m_window.state();
    UndoRow row;
    row.sortKey = state.currentSortKey;
    row.keyType = state.currentKeyType;
    row.oldPointer = state.currentPointer;
    return row;
}

void EntryEditing::updateUndoButtons()
{
    m_window.setEnabled(
        { "Undo", "EntryUndo" }, !m_window.shownEntry().undo.empty() && m_window.state().pendingFind == 0);
}

void EntryEditing::focusList()
{
    m_window.entryList()->setFocus();
}

Status EntryEditing::flagRecord(qint64 position, bool deleted)
{
    CatalogFile& file = m_window.app().catalog;
    if (Status s = file.get(position); !s)
        return s;
    file.buffer().setNumber(cf::Deleted, deleted ? 1 : 0);
    return file.putField(cf::Deleted);
}

ListRow EntryEditing::reinsertFromBuffer(qint64 replaced, const QString& replacedLine)
{
    BrowseController& browse = m_window.browse();
    ListRow row = browse.rowFromBuffer();
    if (replaced != 0)
        m_window.lists().replaceQueue(replaced, replacedLine, row);
    else
        m_window.lists().insertQueue(row);
    browse.insertCategory();
    browse.insertArtist();
    m_window.fields().setChoices();
    return row;
}

bool EntryEditing::addRecord(const CatalogRecord& shown)
{
    CatalogFile& file = m_window.app().catalog;
    CatalogRecord& record = file.buffer();
    const QDateTime moment = m_window.app().now();
    // Undoing the first save brings this version back as a live entry, listed
    // by its keys: they must be its own, not those of the entry it was copied from.
    BuildKeys(record);
    record.setNumber(cf::Deleted, 1);
    record.setNumber(cf::CreatedDate, today(moment));
    record.setNumber(cf::CreatedTime, panelry::now(moment));
    record.setNumber(cf::ChangedDate, record.number(cf::CreatedDate));
    record.setNumber(cf::ChangedTime, record.number(cf::CreatedTime));
    if (Status s = file.add(); !s) {
        // Without its record the new entry could never be saved; say so now, and
        // keep showing the entry that was there, so no later save writes a blank.
        m_window.checkError(s, QStringLiteral("Can't Add Comic"));
        record = shown;
        m_window.redisplay();
        return false;
    }
    m_window.shownEntry().pendingAdd = file.position();
    m_window.setEnabled({ "New", "Duplicate", "EntryNew", "EntryDuplicate" }, false);
    ListRow blank;
    blank.pointer = m_window.shownEntry().pendingAdd;
    const int row = m_window.lists().appendToActive(std::move(blank));
    m_window.browse().selectRow(row);
    m_window.browse().displaySelection();
    if (QWidget* title = m_window.fields().widgetOf(cf::Title)) {
        // A title that kept the focus gets no focus event, yet the new entry is
        // as touched as if it had.
        if (title->hasFocus())
            m_window.fields().fieldTookFocus();
        else
            title->setFocus();
    }
    return true;
}

void EntryEditing::newEntry()
{
    MainState& state = m_window.state();
    UndoRow row = noteShown();
    CatalogRecord& record = m_window.app().catalog.buffer();
    const CatalogRecord shown = record;
    record.clear();
    // Under a category tab the new entry starts in that category; the find tab's
    // text is no category.
    if (state.currentText != AllTabText && state.pendingFind == 0)
        record.setText(cf::Category, state.currentText);
    if (!addRecord(shown))
        return;
    rememberNewEntry(std::move(row));
}

void EntryEditing::rememberNewEntry(UndoRow row)
{
    MainState& state = m_window.state();
    state.currentPointer = m_window.shownEntry().pendingAdd;
    row.action = UndoRow::NewEntry;
    row.pointer = state.currentPointer;
    m_window.shownEntry().undo.push_back(std::move(row));
    updateUndoButtons();
}

void EntryEditing::duplicateEntry()
{
    UndoRow row = noteShown();
    const CatalogRecord shown = m_window.app().catalog.buffer();
    if (!addRecord(shown))
        return;
    rememberNewEntry(std::move(row));
    m_window.setEnabled({ "EntryNew", "EntryDuplicate" }, true);
}

void EntryEditing::saveEntry()
{
    MainState& state = m_window.state();
    if (m_window.shownEntry().pendingAdd != 0 && m_window.app().catalog.buffer().isBlank(cf::Title)) {
        discardPending();
        return;
    }
    const qint64 pending = m_window.shownEntry().pendingAdd;
    m_window.shownEntry().pendingAdd = 0;
    if (!saveRecord()) {
        // What was typed stays in the fields, ready for another try.
        m_window.shownEntry().pendingAdd = pending;
        return;
    }
    state.totalEntries = m_window.lists().all().size();
    m_window.shownEntry().recordChanged = false;
    m_window.lists().sortAll();
    // The sort starts the list afresh; the saved entry is still the one to show,
    // not another of the same line.
    m_window.browse().selectEntry(state.currentPointer);
    m_window.browse().displaySelection();
}

void EntryEditing::saveShown()
{
    MainState& state = m_window.state();
    saveEntry();
    // A save that left the category tab empty has posted the switch to "ALL";
    // the command that follows must find it made.
    QTabWidget* sheet = m_window.sheet();
    if (sheet->tabText(sheet->currentIndex()) != state.currentText)
        m_window.browse().tabSelected();
}

void EntryEditing::discardPending()
{
    deletePendingAdd();
    m_window.state().totalEntries = m_window.lists().all().size();
    m_window.showTotal();
    // Show the row the list now selects rather than the discarded entry.
    m_window.browse().displaySelection();
}

void EntryEditing::showAsRead()
{
    m_window.app().catalog.buffer() = m_window.shownEntry().asRead;
    m_window.shownEntry().recordChanged = false;
    m_window.setEnabled({ "Save", "EntrySave" }, false);
    m_window.redisplay();
    m_window.browse().fitPicture();
}

void EntryEditing::markTouched()
{
    if (m_window.state().pendingFind != 0)
        return;
    m_window.shownEntry().recordChanged = true;
    m_window.setEnabled({ "Save", "EntrySave" }, true);
    m_window.browse().fitPicture();
}

bool EntryEditing::saveRecord()
{
    MainState& state = m_window.state();
    App& app = m_window.app();
    CatalogFile& file = app.catalog;
    BrowseController& browse = m_window.browse();
    if (!state.fileOpen || (m_window.lists().all().empty() && m_window.shownEntry().pendingAdd == 0))
        return false; // nothing is shown, so there is no version to replace

    UndoRow row;
    row.sortKey = state.currentSortKey;
    row.keyType = state.currentKeyType;
    if (Status s = file.begin(); !s) {
        m_window.checkError(s, QStringLiteral("Can't Save Panelry"));
        return false;
    }
    const CatalogRecord edited = file.buffer(); // ChangeRecord
    const qint64 replaced = state.currentPointer;
    // The shown version's row goes once the new version is in the file, in the
    // same change of the list that brings the new row.
    const QString replacedLine = browse.orderLineOf(m_window.shownEntry().asRead);

    if (Status s = flagRecord(replaced, true); !s) {
        abandonSave(s, QStringLiteral("Can't Save Panelry"), edited);
        return false;
    }
    row.action = UndoRow::Save;
    row.oldPointer = replaced;

    CatalogRecord& record = file.buffer();
    record = edited;
    BuildKeys(record);
    record.setNumber(cf::Deleted, 0);
    const QDateTime moment = app.now();
    record.setNumber(cf::ChangedDate, today(moment));
    record.setNumber(cf::ChangedTime, panelry::now(moment));
    Status added = file.add();
    if (added)
        added = file.commit();
    if (!added) {
        // Committing the flag without the new version would lose the entry.
        abandonSave(added, QStringLiteral("Can't Add Saved Record"), edited);
        return false;
    }
    const qint64 position = file.position();

    const ListRow saved = reinsertFromBuffer(replaced, replacedLine);
    QTabWidget* sheet = m_window.sheet();
    if (shownText(sheet->tabText(tabIndexOfNumber(state.currentTab))) != state.currentText) {
        // A new category tab came before the shown one, and the texts moved on.
        ++state.currentTab;
        const QSignalBlocker quiet(sheet);
        sheet->setCurrentIndex(tabIndexOfNumber(state.currentTab));
    }
    state.currentPointer = position;
    state.currentSortKey = state.listByStars ? record.text(cf::ArtistKey) : record.text(cf::TitleKey);
    row.pointer = position;
    m_window.shownEntry().undo.push_back(row);
    m_window.shownEntry().pendingAdd = 0;
    if (state.pendingFind != 0) {
        // The find results are no category: the saved version takes the old one's row.
        state.pendingFind = tabNumberOfIndex(m_window.lists().categories().size() + 1);
        ListRow found = browse.rowFromBuffer();
        found.category.clear();
        const bool byTitle = !record.isBlank(cf::TitleKey);
        found.sortKey = byTitle ? found.titleKey : found.starKey;
        found.keyType = byTitle ? 1 : 2;
        m_window.lists().replaceInTab(replaced, std::move(found));
        state.currentSortKey = m_window.lists().tab().empty()
            ? state.currentSortKey
            : (byTitle ? record.text(cf::TitleKey) : record.text(cf::ArtistKey));
    } else if (state.currentText != AllTabText) {
        browse.updateTabQueue(replaced, &saved);
    }
    m_window.enableNewAndDuplicate();
    updateUndoButtons();
    // A new entry saved by moving to another row counts as much as one saved by SAVE.
    state.totalEntries = m_window.lists().all().size();
    m_window.showTotal();
    if (rtrimmed(state.newSortKey).isEmpty())
        browse.selectEntry(position);
    else
        browse.selectCurrentEntry(); // the row the user clicked
    return true;
}

void EntryEditing::abandonSave(const Status& status, const QString& caption, const CatalogRecord& edited)
{
    // Nothing of the save stays: the shown version is live again, its row never
    // left the lists, and the buffer still holds what the user typed.
    CatalogFile& file = m_window.app().catalog;
    m_window.checkError(status, caption);
    (void)file.rollback();
    file.buffer() = edited;
    m_window.browse().selectLine(m_window.state().currentSortKey);
}

void EntryEditing::deletePendingAdd()
{
    MainState& state = m_window.state();
    if (m_window.shownEntry().pendingAdd == 0)
        return;
    CatalogFile& file = m_window.app().catalog;
    const Status begun = file.begin();
    const qint64 pending = m_window.shownEntry().pendingAdd;
    m_window.shownEntry().pendingAdd = 0;
    if (state.currentPointer == pending)
        m_window.shownEntry().recordChanged = false; // what was typed into it goes with it
    // Erase right after the read: erase() removes the record last read.
    if (file.get(pending))
        (void)file.erase();
    if (begun)
        (void)file.commit();
    m_window.lists().deleteQueue(pending, QString()); // its row shows a blank line, or was appended
    if (state.pendingFind != 0)
        m_window.lists().removeFromTab(pending);
    else if (state.currentText != AllTabText)
        m_window.browse().updateTabQueue(pending, nullptr);
    m_window.enableNewAndDuplicate();
}

void EntryEditing::deleteEntry()
{
    MainState& state = m_window.state();
    if (m_window.shownEntry().pendingAdd != 0) {
        deletePendingAdd();
        // Show the row the list now selects rather than the discarded entry.
        m_window.browse().displaySelection();
        return;
    }
    if (m_window.lists().active().empty())
        return; // nothing is shown
    BrowseController& browse = m_window.browse();
    const int shownRow = browse.selectedRow();
    UndoRow row = noteShown();
    row.action = UndoRow::Delete;
    row.pointer = state.currentPointer;
    row.oldPointer = 0;
    if (Status s = flagRecord(state.currentPointer, true); !s) {
        // The entry would leave the list yet stay in the file: keep both as they are.
        m_window.checkError(s, QStringLiteral("Can't Delete Comic"));
        return;
    }
    m_window.shownEntry().undo.push_back(row);
    m_window.lists().deleteQueue(state.currentPointer, m_window.browse().orderLineOf(m_window.app().catalog.buffer()));
    if (state.pendingFind != 0)
        m_window.lists().removeFromTab(state.currentPointer); // a deleted entry no longer matches
    else if (state.currentText != AllTabText)
        m_window.browse().updateTabQueue(state.currentPointer, nullptr);
    updateUndoButtons();
    // The next row takes the deleted one's place, in a rebuilt tab list as in
    // "ALL"; after the last row, the new last one.
    const int rows = int(m_window.lists().active().size());
    if (rows > 0)
        browse.selectRow(std::clamp(shownRow, 0, rows - 1));
    state.totalEntries = m_window.lists().all().size();
    browse.displaySelection();
    m_window.showTotal();
    focusList();
}

void EntryEditing::undo()
{
    MainState& state = m_window.state();
    UndoQueue& queue = m_window.shownEntry().undo;
    if (queue.empty())
        return;
    const UndoRow row = queue.back();
    CatalogFile& file = m_window.app().catalog;
    BrowseController& browse = m_window.browse();
    switch (row.action) {
    case UndoRow::NewEntry:
        deletePendingAdd();
        // The new entry is gone whether or not the one shown before can be read
        // (in a catalogue that was empty there was none): the row is done.
        if (file.get(row.oldPointer)) {
            state.currentSortKey = row.sortKey;
            state.currentKeyType = row.keyType;
            browse.selectEntry(row.oldPointer);
        }
        browse.displaySelection();
        break;
    case UndoRow::Save:
    case UndoRow::Delete: {
        QString producedLine;
        if (!undoFlags(row, producedLine))
            return; // the row stays for the next try
        const qint64 replaced = row.action == UndoRow::Save ? row.pointer : 0;
        if (row.action == UndoRow::Save)
            state.currentPointer = row.oldPointer;
        const ListRow restored = reinsertFromBuffer(replaced, producedLine);
        if (state.currentText != AllTabText && state.pendingFind == 0)
            browse.updateTabQueue(replaced, &restored);
        state.currentSortKey = row.sortKey;
        state.currentKeyType = row.keyType;
        state.totalEntries = m_window.lists().all().size();
        browse.selectEntry(row.action == UndoRow::Save ? row.oldPointer : row.pointer);
        browse.displaySelection();
        m_window.showTotal();
        break;
    }
    default:
        break;
    }
    queue.pop_back();
    updateUndoButtons();
    focusList();
}

bool EntryEditing::undoFlags(const UndoRow& row, QString& producedLine)
{
    // All of the undo or none of it: a half-undone save would leave the entry
    // live in neither version.
    CatalogFile& file = m_window.app().catalog;
    if (Status s = file.begin(); !s) {
        m_window.checkError(s, QStringLiteral("Can't Put Undo Save Record"));
        return false;
    }
    const auto fail = [&](const Status& s, const QString& caption) {
        if (!caption.isEmpty())
            m_window.checkError(s, caption);
        (void)file.rollback();
        return false;
    };
    if (Status s = file.get(row.pointer); !s)
        return fail(s, {}); // a record that is gone: nothing to say, nothing to do
    producedLine = m_window.browse().orderLineOf(file.buffer());
    if (row.action == UndoRow::Save) {
        file.buffer().setNumber(cf::Deleted, 1);
        if (Status s = file.putField(cf::Deleted); !s)
            return fail(s, QStringLiteral("Can't Put Undo Save Record"));
        if (Status s = file.get(row.oldPointer); !s)
            return fail(s, QStringLiteral("Can't Get Undo Old Record"));
    }
    file.buffer().setNumber(cf::Deleted, 0);
    if (Status s = file.putField(cf::Deleted); !s)
        return fail(s, QStringLiteral("Can't Put Undo Save Record"));
    if (Status s = file.commit(); !s)
        return fail(s, QStringLiteral("Can't Put Undo Save Record"));
    return true;
}

std::optional<QString> storablePicturePath(const QString& chosen, const QString& catalogPath)
{
    if (chosen.size() <= PicturePathWidth)
        return chosen;
    const QString relative = QFileInfo(catalogPath).absoluteDir().relativeFilePath(chosen);
    if (relative.size() <= PicturePathWidth && !relative.startsWith(QStringLiteral("..")))
        return relative;
    return std::nullopt;
}

void EntryEditing::pickPicture()
{
    App& app = m_window.app();
    CatalogRecord& record = app.catalog.buffer();
    // A picture kept relative to the catalogue is found from the catalogue's folder,
    // where the dialog opens when the entry has none and the folder holds pictures.
    const QDir catalogFolder = QFileInfo(m_window.state().catalogPath).absoluteDir();
    const QString current = record.text(cf::GraphicFile);
    const QString start = current.isEmpty()
        ? startFolder(catalogFolder.absolutePath(), firstPatterns(GraphicFilter), StartKind::Pictures)
        : catalogFolder.absoluteFilePath(current);
    const auto chosen = app.desktop.openFile({ PickGraphicTitle, GraphicFilter, start });
    if (!chosen)
        return;
    const std::optional<QString> stored = storablePicturePath(*chosen, m_window.state().catalogPath);
    if (!stored) {
        app.desktop.message({ QStringLiteral("The path of the picture \"%1\" is too long to be kept with the entry "
                                             "(at most %2 characters, also when taken relative to the catalogue's "
                                             "folder).\n\nMove the picture to a folder with a shorter path, or "
                                             "nearer the catalogue file, and choose it again.")
                                  .arg(*chosen)
                                  .arg(PicturePathWidth),
            QStringLiteral("Picture Path Too Long"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    m_window.shownEntry().pictureChosen(*stored);
}

void EntryEditing::removePicture()
{
    App& app = m_window.app();
    // The command is off for an entry without a picture; a shortcut or an
    // assistive tool may still reach it.
    if (app.catalog.buffer().isBlank(cf::GraphicFile)) {
        app.desktop.message({ QStringLiteral("The comic book shown has no picture, so there is none to remove.\n\n"
                                             "Use Graphics > New Graphic to give it one."),
            QStringLiteral("Remove Graphic"), MessageIcon::Information, button::Ok, button::Ok });
        return;
    }
    m_window.shownEntry().pictureChosen(QString());
}

} // namespace panelry
