// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/firststart.h"

#include "catalog/catalogrecord.h"
#include "catalog/lifecycle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Set by resources/CMakeLists.txt from the install layout.
#ifndef PANELRY_EXAMPLE_FROM_PROGRAM
#define PANELRY_EXAMPLE_FROM_PROGRAM "../share/panelry/example"
#endif

namespace panelry {

namespace {

Status folderMade(const QString& folder)
{
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder))
        return Status::success();
    Status s = Status::error(err::PathNotFound);
    s.osText = QStringLiteral("The folder %1 could not be created").arg(QDir::toNativeSeparators(folder));
    return s;
}

// Pictures already there are left as they are; a missing picture only shows as
// "no image", so a failed copy does not stop the catalogue's.
void copyCovers(const QDir& from, const QDir& to)
{
    if (!from.exists() || !QDir().mkpath(to.path()))
        return;
    for (const QFileInfo& picture : from.entryInfoList(QDir::Files)) {
        const QString target = to.filePath(picture.fileName());
        if (!QFileInfo::exists(target) && QFile::copy(picture.filePath(), target))
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

} // namespace

QString installedExampleCandidate(const QString& programDir)
{
    return QDir::cleanPath(programDir + QStringLiteral("/") + QStringLiteral(PANELRY_EXAMPLE_FROM_PROGRAM));
}

QString findInstalledExample(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(QDir(folder).filePath(ExampleFileName)).isFile())
        return {};
    return QDir(folder).absolutePath();
}

QString userDataFolder()
{
    // Honours XDG_DATA_HOME and falls back to ~/.local/share.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Panelry"));
}

ExampleCopy copyInstalledExample(const QString& installedFolder, const QString& target)
{
    ExampleCopy copy { Status::success(), QDir(target).filePath(ExampleFileName) };
    if (QFileInfo::exists(copy.catalogPath))
        return copy;
    if (copy.status = folderMade(target); !copy.status)
        return copy;
    // The pictures first and the catalogue last, written beside its place and
    // renamed into it: a start killed half-way leaves no example that later
    // starts would take as complete.
    copyCovers(QDir(installedFolder).filePath(ExampleCoversFolder), QDir(target).filePath(ExampleCoversFolder));
    CatalogFile installed;
    installed.setName(QDir(installedFolder).filePath(ExampleFileName));
    if (copy.status = installed.copyTo(copy.catalogPath); !copy.status)
        return copy;
    // Installed files are often read-only; the user's copy is theirs to change.
    QFile(copy.catalogPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return copy;
}

} // namespace panelry
