// SPDX-License-Identifier: GPL-3.0-or-later
// Where the HTML manual lives: installed beside the program under share/, or in
// the source tree when the program runs from its build folder.
#pragma once

#include "desktop/desktop.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace panelry {

// The manual's page names inside its folder.
inline constexpr const char* HelpContentsPage = "contents.html";
inline constexpr const char* HelpSearchPage = "search.html";

// Folders that may hold the manual, most specific first: the installed folder
// relative to `programDir` (prefix/bin -> prefix/share/panelry/manual), then the
// folder the build was configured with.
QStringList manualFolderCandidates(const QString& programDir);

// The first of `candidates` that holds both pages; empty when none does.
QString findManualFolder(const QStringList& candidates);

// Absolute path of the page for `topic` in the manual found for the running
// program; empty when no manual is present.
QString helpPagePath(HelpTopic topic);
QUrl helpPageUrl(HelpTopic topic);

} // namespace panelry
