// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program's first start: the example collection installed with the
// program (prefix/share/panelry/example, found relative to the program) and the
// copy of it made in the user's data folder, which is the copy the user works in.
#pragma once

#include "values/status.h"

#include <QString>
#include <QStringList>

namespace panelry {

inline const QString ExampleCoversFolder = QStringLiteral("covers");

// Where an installed example may be, relative to the folder holding the program
// (prefix/bin -> prefix/share/panelry/example).
QString installedExampleCandidate(const QString& programDir);
// `folder` when it holds the example catalogue, else empty.
QString findInstalledExample(const QString& folder);

// $XDG_DATA_HOME/Panelry, by default ~/.local/share/Panelry.
QString userDataFolder();

// Copies the installed example's catalogue and its cover pictures into `target`
// (a folder, made when missing) and returns the copied catalogue's path. An
// existing copy is never replaced: it is the user's own by now.
struct ExampleCopy {
    Status status;
    QString catalogPath;
};
ExampleCopy copyInstalledExample(const QString& installedFolder, const QString& target);

} // namespace panelry
