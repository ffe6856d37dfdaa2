// SPDX-License-Identifier: GPL-3.0-or-later
// Before a command writes a new catalogue over a file: refuses the file it reads,
// something that is no file, the catalogue open in this window or one locked by
// another program, and asks before replacing any other.
#pragma once

#include "catalog/app.h"

namespace panelry {

// How the asking command names itself in its messages.
struct ReplaceWording {
    QString caption; // of every message box: "Convert From .CSV"
    QString verb; // "convert": "... then convert again."
    QString participle; // "converted": "... cannot be converted: ..."
    QString sourceKind; // "the .CSV file": "Rename the .CSV file or move it ..."
};

// Whether `target` may be replaced by a catalogue made from `source`; when it may
// not, the user has been told why (or has answered No).
bool mayReplaceCatalogue(App& app, const QString& source, const QString& target, const ReplaceWording& wording);

} // namespace panelry
