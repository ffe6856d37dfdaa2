// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/shownentry.h"

#include "desktop/desktop.h"
#include "mainwin/entryediting.h"

namespace panelry {

bool purgesAfter(Leave why)
{
    switch (why) {
    case Leave::Order:
    case Leave::Report:
    case Leave::CustomReport:
    case Leave::NewFile:
    case Leave::OpenFile:
    case Leave::SaveAs:
    case Leave::Exit: // the next open purges
        return true;
    default:
        return false;
    }
}

QString saveChangesQuestion(const QString& title)
{
    return QStringLiteral("Save the changes to %1?").arg(title);
}

ShownEntry::ShownEntry(EntryEditing& editing, CatalogFile& file, DesktopServices& desktop, const MainState& state)
    : m_editing(editing)
    , m_file(file)
    , m_desktop(desktop)
    , m_state(state)
{
}

bool ShownEntry::isEmptyPending() const
{
    if (pendingAdd == 0)
        return false;
    const CatalogRecord& shown = m_file.buffer();
    return shown.isBlank(cf::Title) || shown == asRead;
}

bool ShownEntry::hasTyping() const
{
    if (pendingAdd != 0)
        return !isEmptyPending();
    // Only a real change is typing: a field merely visited is not.
    return recordChanged && !(m_file.buffer() == asRead);
}

bool ShownEntry::leave(Leave why)
{
    // Under the find tab nothing is saved, so there is nothing to keep.
    if (!m_state.fileOpen || m_state.pendingFind != 0)
        return true;
    // The copy is made of the fields as they are, typing and all.
    if (why == Leave::Copy && pendingAdd == 0)
        return true;
    if (discardEmptyPending(why))
        return true;
    // The conversions and imports never touch the open catalogue: the typing
    // stays in the fields, unsaved, whether they go ahead or not.
    if (!hasTyping() || why == Leave::Conversion)
        return true;
    if (purgesAfter(why))
        return askBeforePurge();
    keepTyping(why);
    return true;
}

bool ShownEntry::discardEmptyPending(Leave why)
{
    // A new or copied entry the user typed nothing into was never theirs.
    if (!isEmptyPending())
        return false;
    // The row clicked is shown next; a copy is made of the fields as they are
    // (the discard reads the stored record into the buffer).
    if (why == Leave::Copy) {
        const CatalogRecord shown = m_file.buffer();
        m_editing.deletePendingAdd();
        m_file.buffer() = shown;
    } else if (why == Leave::Row)
        m_editing.deletePendingAdd();
    else
        m_editing.discardPending();
    return true;
}

bool ShownEntry::askBeforePurge()
{
    // Saved on the way, the entry could not be undone once the file is purged:
    // the user decides.
    const CatalogRecord& shown = m_file.buffer();
    const QString title = shown.isBlank(cf::Title) ? asRead.text(cf::Title) : shown.text(cf::Title);
    const int answer = m_desktop.message({ saveChangesQuestion(title), QStringLiteral("Save Changes"),
        MessageIcon::Question, button::Yes | button::No | button::Cancel, button::Yes });
    if (answer == button::Yes) {
        m_editing.saveShown();
        return true;
    }
    if (answer == button::No) {
        dropTyping();
        return true;
    }
    return false;
}

void ShownEntry::keepTyping(Leave why)
{
    if (why == Leave::Row) {
        // As the list always saved: the row clicked is selected again after it.
        pendingAdd = 0;
        (void)m_editing.saveRecord();
        return;
    }
    // The copy is of what was typed, whatever the save then shows.
    const CatalogRecord typed = m_file.buffer();
    m_editing.saveShown();
    if (why == Leave::Copy)
        m_file.buffer() = typed;
}

void ShownEntry::dropTyping()
{
    if (pendingAdd != 0)
        m_editing.discardPending();
    else
        m_editing.showAsRead();
}

void ShownEntry::pictureChosen(const QString& storedPath)
{
    m_file.buffer().setText(cf::GraphicFile, storedPath);
    // A new entry stays new until SAVE: saved now, it would be two.
    if (pendingAdd != 0) {
        m_editing.markTouched();
        return;
    }
    (void)m_editing.saveRecord();
}

void ShownEntry::windowClosed()
{
    if (pendingAdd != 0) {
        if (!(m_file.buffer() == asRead))
            m_editing.markTouched();
        return;
    }
    (void)m_editing.saveRecord();
}

} // namespace panelry
