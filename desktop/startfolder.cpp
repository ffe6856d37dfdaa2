// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/startfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace panelry {

bool isHiddenPath(const QString& path)
{
    // Made absolute first, so that a relative path is judged by the folders above it too. Cleaning
    // resolves "." and ".." parts, which would otherwise count as hidden: /home/me/.cache/../pics
    // becomes /home/me/pics.
    const QStringList parts
        = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part.startsWith(QLatin1Char('.')))
            return true;
    return false;
}

QStringList firstPatterns(const QString& filter)
{
    // A filter without a "|" has no second part and gives an empty list.
    return filter.section(QLatin1Char('|'), 1, 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

namespace {

bool holdsAny(const QString& folder, const QStringList& patterns)
{
    // Subfolders are not searched. An empty pattern list filters nothing, so one readable file is
    // then enough.
    QDirIterator files(folder, patterns, QDir::Files | QDir::Readable);
    return files.hasNext();
}

QString desktopFolder(StartKind kind)
{
    QString found = QStandardPaths::writableLocation(
        kind == StartKind::Pictures ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    if (!found.isEmpty() && QFileInfo(found).isDir() && !isHiddenPath(found))
        return found;
    // Reached when the desktop names no folder, or one that is absent or hidden. The home folder
    // itself is not checked.
    return QDir::homePath();
}

} // namespace

QString startFolder(const QString& folder, const QStringList& patterns, StartKind kind)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !isHiddenPath(folder) && holdsAny(folder, patterns))
        return QFileInfo(folder).absoluteFilePath();
    return desktopFolder(kind);
}

} // namespace panelry
