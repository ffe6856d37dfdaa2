// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as data: its controls (positions in dialog units), its edit
// fields with the record fields they show, and its menu bar.
#pragma once

#include "widgets/windowdef.h"

#include <QKeySequence>
#include <QString>
#include <vector>

namespace panelry {

// One edit field of the entry grid, in tab order.
struct EditFieldDef {
    int field = 0; // cf:: record field
    QString name; // objectName: the record field's name
    int slot = 0; // caption slot whose prompt labels it
    bool combo = false; // drop-down of categories or publishers
    int promptX = 0, promptY = 0;
    int x = 0, y = 0, width = 0, height = 12;
    QString picture;
};
const std::vector<EditFieldDef>& editFields();

// The eight tool buttons and the captions under them, left to right.
struct ToolButtonDef {
    QString name; // "New" ...
    QString icon; // resource path
    QString tip;
    QString capName; // "AddPic" ...
    QString capText; // "ADD" ...
    int capX = 0;
};
const std::vector<ToolButtonDef>& toolButtons();

// Letter radio names, A..Z (K is "KA").
QString letterName(int letter);
QString letterIcon(int letter);

WindowDef mainWindowDef();

struct MenuItemDef {
    QString name; // objectName of the QAction; empty for a separator
    QString text;
    QKeySequence key;
};
struct MenuDef {
    QString name; // objectName of the QMenu
    QString title;
    std::vector<MenuItemDef> items;
};
const std::vector<MenuDef>& mainMenus();

inline constexpr int MainWindowWidth = 429; // the design width, dialog units

} // namespace panelry
