// SPDX-License-Identifier: GPL-3.0-or-later
// Opens a QFile through the system call itself, so that a failure carries the
// operating system's own reason (missing file, no permission, ...) as a Status.
#pragma once

#include "values/status.h"

#include <QFile>
#include <QString>

namespace panelry {

enum class FileOpenMode {
    Read, // a file from outside: opened without blocking, and only a regular file
    Replace, // create, or truncate an existing file
};

Status openFile(QFile& file, const QString& path, FileOpenMode mode);

// A failed read or write on an open device, with the device's own text.
Status deviceError(const QIODevice& device);

} // namespace panelry
