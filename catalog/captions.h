// SPDX-License-Identifier: GPL-3.0-or-later
// The eighteen field captions: their defaults, the captions in force (App::captions),
// the prompts and Reports menu texts made from them, and their place in the
// settings file (section "field"n, key "f"n).
#pragma once

#include "values/status.h"

#include <QMap>
#include <QString>

namespace panelry {

struct App;

inline constexpr int CaptionSlots = 18;

int captionWidth(int slot); // characters: 9, or 15 for slot 10
QString defaultCaption(int slot); // "Comic", "Category", ...
QString captionSection(int slot); // "field7"
QString captionKey(int slot); // "f7"

// Defaults into def, the stored captions (cut to their width; blank = default) into field.
void LoadFieldCaptions(App& app);
// The main window's prompts: each caption followed by ":".
void FieldComma(App& app);
// The fifteen Reports menu texts made from the captions, keyed by menu item
// name ("JustTitleReport" ...) for the main window to apply.
QMap<QString, QString> FieldPrintMenu(const App& app);
// FieldQueue: the captions in slot order.
void BuildFieldQueue(App& app);

// Writes the eighteen captions to the settings file in one write.
Status StoreFieldCaptions(App& app);

} // namespace panelry
