// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/helpfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Set by resources/manual/CMakeLists.txt; a build without them still finds an
// installed manual.
#ifndef PANELRY_MANUAL_FROM_PROGRAM
#define PANELRY_MANUAL_FROM_PROGRAM "../share/panelry/manual"
#endif
#ifndef PANELRY_MANUAL_SOURCE_DIR
#define PANELRY_MANUAL_SOURCE_DIR ""
#endif

namespace panelry {

// With the default relative path, a program in /opt/app/bin gives /opt/app/share/panelry/manual.
// The order matters, because findManualFolder stops at the first match.
QStringList manualFolderCandidates(const QString& programDir)
{
    QStringList candidates;
    // Without a program folder the joined path would start at "/" and point into the file system's
    // root.
    if (!programDir.isEmpty())
        candidates << QDir::cleanPath(programDir + QStringLiteral("/") + QStringLiteral(PANELRY_MANUAL_FROM_PROGRAM));
    const QString sourceDir = QStringLiteral(PANELRY_MANUAL_SOURCE_DIR);
    // QDir takes an empty name for the current working directory, so an empty entry must not reach
    // the search.
    if (!sourceDir.isEmpty())
        candidates << QDir::cleanPath(sourceDir);
    return candidates;
}

QString findManualFolder(const QStringList& candidates)
{
    for (const QString& folder : candidates) {
        const QDir dir(folder);
        // A folder with just one of the two pages is passed over and the next candidate is tried,
        // so help for either topic comes from the same manual.
        if (QFileInfo(dir.filePath(HelpContentsPage)).isFile() && QFileInfo(dir.filePath(HelpSearchPage)).isFile())
            return dir.absolutePath();
    }
    return {};
}

QString helpPagePath(HelpTopic topic)
{
    // Before a QCoreApplication exists the program's folder is unknown; the
    // build-tree folder may still answer.
    const QString programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QString folder = findManualFolder(manualFolderCandidates(programDir));
    if (folder.isEmpty())
        return {};
    // Every topic other than Search opens the contents page.
    return QDir(folder).filePath(topic == HelpTopic::Search ? HelpSearchPage : HelpContentsPage);
}

QUrl helpPageUrl(HelpTopic topic)
{
    const QString path = helpPagePath(topic);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace panelry
