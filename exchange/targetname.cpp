// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/targetname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace panelry {

// Derives a conversion's target path from its source, and compares two paths so that a caller can
// catch a target that is the source itself.
QString targetName(const QString& source, const QString& extension)
{
    const qsizetype nameStart = source.lastIndexOf(QLatin1Char('/')) + 1;
    // The search skips the name's first character, so ".list" has no dot to cut at and becomes
    // ".list.CSV".
    const qsizetype dot = nameStart + 1 < source.size() ? source.indexOf(QLatin1Char('.'), nameStart + 1) : -1;
    if (dot < 0)
        return source + QLatin1Char('.') + extension;
    return source.left(dot + 1) + extension;
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {
    }, second {};
    // Device and inode together identify a file. If either path cannot be examined, only the
    // cleaned absolute paths are left to compare.
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace panelry
