// SPDX-License-Identifier: GPL-3.0-or-later
// The entry the edit fields show and what becomes of it: the new entry not yet
// saved, whether the shown one was changed, the version as it was read, and the
// undo list. Every command that takes the user away from the shown entry asks
// leave() first; what is kept, saved or discarded on the way is decided here
// and nowhere else.
#pragma once

#include "catalog/catalogrecord.h"
#include "mainwin/mainstate.h"

#include <QString>

namespace panelry {

class CatalogFile;
class DesktopServices;
class EntryEditing;

// The ways of taking the user away from the shown entry.
enum class Leave {
    Row, // another row of the list
    Tab, // another tab
    Letter, // a letter button
    Order, // Sort by Publisher (purges the file)
    Add, // ADD
    Copy, // COPY: the copy carries what was typed
    Find, // after its dialog was confirmed
    Statistics,
    Report, // a report or label run (the file is purged when it completes)
    CustomReport,
    Conversion, // the conversions and imports leave the open catalogue alone
    Export, // reads the open catalogue: typing is saved first
    NewFile, // after its dialog was confirmed; so are Open and Save As
    OpenFile,
    SaveAs,
    Exit,
};

// Whether the file is purged once the command has run, so that a save made on
// the way could no longer be undone.
bool purgesAfter(Leave why);

// "Save the changes to <title>?"
QString saveChangesQuestion(const QString& title);

class ShownEntry {
public:
    ShownEntry(EntryEditing& editing, CatalogFile& file, DesktopServices& desktop, const MainState& state);

    // Position of a new entry not yet saved; 0 = none.
    qint64 pendingAdd = 0;
    // An edit field of the shown entry took the focus (SAVE is on).
    bool recordChanged = false;
    // CurrentRecord: the shown entry exactly as it was last read.
    CatalogRecord asRead { catalogSchema() };
    UndoQueue undo;

    // Before the command `why` takes the user elsewhere (its own dialog, if
    // any, already confirmed). True to go ahead, false when the user chose to
    // stay (Cancel to the save question): then nothing has changed.
    bool leave(Leave why);

    // What the fields show differs from what the file holds and would be lost
    // by showing another entry.
    bool hasTyping() const;
    // A new or copied entry the user typed nothing into, or one without a title.
    bool isEmptyPending() const;

    // A picture chosen for the shown entry; an empty path takes its picture away.
    void pictureChosen(const QString& storedPath);
    // The picture viewer or a notes window closed (it may have changed the buffer).
    void windowClosed();

private:
    // The rules of leaving, one each.
    bool discardEmptyPending(Leave why);
    bool askBeforePurge();
    void keepTyping(Leave why);
    void dropTyping();

    EntryEditing& m_editing;
    CatalogFile& m_file;
    DesktopServices& m_desktop;
    const MainState& m_state;
};

} // namespace panelry
