// SPDX-License-Identifier: GPL-3.0-or-later
// The file a conversion writes, named after the file it reads.
#pragma once

#include <QString>

namespace panelry {

// The chosen path's file name up to and including its first "." followed by
// `extension` ("my.list.pnl" -> "my.CSV"). Only the file name counts, never a folder
// ("comics.v2/list.pnl" -> "comics.v2/list.CSV"), and the leading dot of a hidden
// file is no extension dot. A name without a "." gets one: "list" -> "list.CSV".
QString targetName(const QString& source, const QString& extension);

// True when both paths name the same file (links and hard links included), or the same path
// when neither exists yet.
bool sameFile(const QString& a, const QString& b);

} // namespace panelry
