// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/lazymodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace panelry {

namespace {

// In order of preference: moduleFunction takes the first folder whose module loads and has the
// symbol.
QStringList moduleFolders()
{
    QStringList folders;
    // applicationDirPath() needs the application object; before it exists only the build folder,
    // if one is defined, is searched.
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/panelry"));
#ifdef PANELRY_BUILD_MODULE_DIR
    folders << QStringLiteral(PANELRY_BUILD_MODULE_DIR);
#endif
    return folders;
}

} // namespace

QFunctionPointer moduleFunction(const QString& name, const char* symbol, QString* error)
{
    // Stays as it is when no folder has the file; otherwise the last failure replaces it.
    QString reason = QStringLiteral("the module %1 was not found").arg(name);
    for (const QString& folder : moduleFolders()) {
        const QString path = QDir(folder).absoluteFilePath(QStringLiteral("lib%1.so").arg(name));
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: what it made may outlive this object.
        QLibrary library(path);
        if (!library.load()) {
            reason = library.errorString();
            continue;
        }
        // A module without the symbol does not end the search: the next folder may hold one that
        // has it.
        if (QFunctionPointer function = library.resolve(symbol))
            return function;
        reason = library.errorString();
    }
    if (error)
        *error = reason;
    return nullptr;
}

} // namespace panelry
