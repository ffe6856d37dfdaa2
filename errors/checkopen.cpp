// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/checkopen.h"

#include "errors/standardwarning.h"

namespace panelry {

namespace {

// Creates the missing file and opens it; anything that fails stops the program.
void createFile(DesktopServices& desktop, RecordFile& file, Access openMode)
{
    if (const Status created = file.create(); !created.ok())
        StandardWarning(desktop, warning::FileCreationError, created, file.name());
    if (const Status opened = file.open(openMode); !opened.ok())
        StandardWarning(desktop, warning::CreatedFileOpenError, opened, file.name());
}

} // namespace

void CheckOpen(DesktopServices& desktop, RecordFile& file, std::optional<int> overrideCreate, Access openMode)
{
    Status status = file.open(openMode);
    if (status.code == err::FileLocked) {
        (void)file.send(QStringLiteral("Recover=10")); // the reply tells nothing useful
        status = file.open(openMode);
    }

    switch (status.code) {
    case err::None:
    case err::FileAlreadyOpen:
        return;
    case err::FileNotFound:
        if (!overrideCreate)
            break;
        if (*overrideCreate == 1) {
            createFile(desktop, file, openMode);
            return;
        }
        StandardWarning(desktop, warning::FileCreationError, status, file.name());
        break;
    case err::KeysInvalid:
        StandardWarning(desktop, warning::InvalidKey, status, file.name()); // No stops the program
        if (const Status rebuilt = file.buildKeys(); !rebuilt.ok())
            StandardWarning(desktop, warning::KeyRebuildError, rebuilt, file.name());
        status = file.open(openMode);
        if (status.code == err::FileAlreadyOpen)
            return;
        break;
    case err::InvalidRecordDeclaration:
        StandardWarning(desktop, warning::InvalidFile, status, file.name());
        break;
    default:
        break;
    }

    if (status.ok())
        return;
    // The box has only OK, so its answer cannot keep the program going: returning
    // here would hand the caller a file that is not open.
    (void)StandardWarning(desktop, warning::FileAccessError, status, file.name());
    desktop.halt(QStringLiteral("Disk Error"));
}

} // namespace panelry
