// SPDX-License-Identifier: GPL-3.0-or-later
// New, Duplicate, Save, Delete and Undo of the shown entry. A save never rewrites
// an entry in place: the shown version is flagged deleted and the edited one is
// added, so every save and delete can be undone by flipping the flag back. A new
// entry lives in the file, flagged, from the moment it is asked for.
#pragma once

#include "catalog/catalogrecord.h"
#include "mainwin/browsequeues.h"
#include "mainwin/mainstate.h"

#include <optional>

namespace panelry {

class MainWindow;
struct Status;

inline const QString PickGraphicTitle = QStringLiteral("Pick a Graphic File");
// Every kind of picture the program shows comes first, so the dialog opens on it;
// the kinds one by one follow.
inline const QString GraphicFilter
    = QStringLiteral("All Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.pcx;*.wmf;*.ico|"
                     "Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|Windows Metafile|*.WMF|Icon|*.ICO|ALL|*.*");

// GraphicFile holds 120 characters. A longer path is kept relative to the
// catalogue's folder when that fits; otherwise there is none (and the user is told).
inline constexpr int PicturePathWidth = 120;
std::optional<QString> storablePicturePath(const QString& chosen, const QString& catalogPath);

class EntryEditing {
public:
    explicit EntryEditing(MainWindow& window);

    void newEntry();
    void duplicateEntry();
    void saveEntry();
    void deleteEntry();
    void undo();
    void pickPicture();
    // The shown entry loses its picture, saved as any picture chosen is.
    void removePicture();

    // Save as SAVE does, then the tab the save left selected is the one shown.
    void saveShown();
    // The pending entry goes and the row the list selects is shown.
    void discardPending();
    // The shown entry as the file holds it, what was typed dropped.
    void showAsRead();
    // The buffer was changed other than by typing (a picture, a note): SAVE on.
    void markTouched();

    // Routines the browse list calls too. saveRecord is false when nothing was
    // saved (the user was told why).
    bool saveRecord();
    void deletePendingAdd();

private:
    UndoRow noteShown() const;
    bool addRecord(const CatalogRecord& shown);
    // The entry just added becomes the current one, and undoing removes it.
    void rememberNewEntry(UndoRow row);
    // `producedLine` receives the list line of the version the undone operation
    // produced (the saved or deleted record), in AllQueue's order.
    bool undoFlags(const UndoRow& row, QString& producedLine);
    // Rewrites the stored record at `position` with its Deleted flag set to `deleted`.
    Status flagRecord(qint64 position, bool deleted);
    // The buffer's entry into the lists, its category and publisher with it;
    // returns its row. Given the position and line of a version it replaces,
    // that version's row makes way for it in one change of the list.
    ListRow reinsertFromBuffer(qint64 replaced = 0, const QString& replacedLine = {});
    void abandonSave(const Status& status, const QString& caption, const CatalogRecord& edited);
    void updateUndoButtons();
    void focusList();

    MainWindow& m_window;
};

} // namespace panelry
