// SPDX-License-Identifier: GPL-3.0-or-later
// Where a file dialog opens when there is no file of its own to start from: the
// catalogue's folder when it holds files of the kind asked for, otherwise the
// desktop's folder for that kind. A hidden folder is never offered: the dialog
// would open where the user cannot find their way back.
#pragma once

#include <QString>
#include <QStringList>

namespace panelry {

enum class StartKind { Pictures, Documents };

// `folder` when it is not hidden and holds a file matching one of `patterns`
// ("*.jpg"; letter case ignored), else the desktop's Pictures or Documents
// folder, else the home folder.
QString startFolder(const QString& folder, const QStringList& patterns, StartKind kind);

// The patterns of the first kind in a file dialog's filter
// ("All Pictures|*.png;*.jpg|..." gives *.png and *.jpg).
QStringList firstPatterns(const QString& filter);

// True when `path` or a folder above it is hidden (its name starts with a dot).
bool isHiddenPath(const QString& path);

} // namespace panelry
