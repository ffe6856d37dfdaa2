// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's variables, shared by its routines (browse list, file
// lifecycle, editing, find), and the undo list.
#pragma once

#include <QString>
#include <vector>

namespace panelry {

inline const QString AllTabText = QStringLiteral("ALL");
// Tab numbers: "ALL" is 46, category n is n + 46, the find tab follows them.
inline constexpr int AllTabNumber = 46;
inline int tabNumberOfIndex(int index)
{
    return index + AllTabNumber;
}
inline int tabIndexOfNumber(int number)
{
    return number - AllTabNumber;
}

struct MainState {
    QString catalogPath; // CatalogPath: as typed or chosen; relative to the working folder
    QString changeFile; // ChangeFile: target of Save As
    QString openStart; // where File > Open starts instead: the catalogue an import wrote since the last open
    QString currentText = AllTabText; // text of the tab whose entries are listed
    int currentTab = AllTabNumber;
    qint64 currentPointer = 0; // record position of the shown entry
    QString currentSortKey; // line to select after a rebuild
    QString newSortKey; // line the user just clicked, kept over a pending save
    quint8 currentKeyType = 0;
    int letter = 0; // 1..26 of the letter buttons; other values select none
    bool listByStars = false; // sorted by publisher line
    int totalEntries = 0;
    qint64 pendingAdd = 0; // position of an unsaved new entry; 0 = none
    bool recordChanged = false; // an edit field of the shown entry took the focus
    int pendingFind = 0; // tab number of the find tab; 0 = none
    QString findString;
    bool ignoreCase = false;
    int iWidth = 0, iHeight = 0; // picture control size while fitting, dialog units
    bool fileOpen = false; // the catalogue file opened; writes are refused otherwise
};

// One undoable operation, last in first out.
struct UndoRow {
    enum Action : quint8 { NewEntry = 1, Save = 3, Delete = 4 };
    quint8 action = 0;
    QString sortKey; // line to select after undoing
    quint8 keyType = 0;
    qint64 pointer = 0; // the version the operation produced
    qint64 oldPointer = 0; // the version shown before (new) or replaced (save)
};
using UndoQueue = std::vector<UndoRow>;

} // namespace panelry
