// SPDX-License-Identifier: GPL-3.0-or-later
// Files that come from outside the program: a catalogue, the settings file, a
// cover picture, a CSV source, any path typed or stored. Opening a FIFO blocks
// until a writer comes and a device reads forever, so these are opened without
// blocking and accepted only when the descriptor opened is a regular file.
#pragma once

#include "values/status.h"

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace panelry {

// The descriptor of a regular file opened for reading, closed with the object.
class OutsideFile {
public:
    OutsideFile() = default;
    ~OutsideFile() { close(); }
    OutsideFile(OutsideFile&& other) noexcept;
    OutsideFile& operator=(OutsideFile&& other) noexcept;
    OutsideFile(const OutsideFile&) = delete;
    OutsideFile& operator=(const OutsideFile&) = delete;

    // Opens `path` read-only without blocking; 47 with the kind of thing in
    // `osText` for a FIFO, device, socket or folder, the system's reason otherwise.
    Status open(const QString& path);
    // Gives the descriptor away; the caller closes it.
    int release();
    void close();

    int fd() const { return m_fd; }
    const struct stat& info() const { return m_info; }

    // Reads the whole file if it holds at most `cap` bytes; a bigger one is
    // refused (90, its size in `osText`) before any of it is read.
    Status readAll(QByteArray& out, qint64 cap);

private:
    int m_fd = -1;
    struct stat m_info { };
};

// Whether `path`, as it stands now, is a regular file, without opening it: for a
// file that another part of the program (SQLite) opens by name, and that this
// process may already hold open (closing an extra descriptor of it would drop
// SQLite's locks). Missing: 2 and friends from the system.
Status checkRegularPath(const QString& path);

// 47 for a file of this kind that is no regular file, with "a folder", "a named
// pipe (FIFO)", ... in `osText`; success for a regular file.
Status regularFileStatus(const struct stat& info);

// "a folder", "a named pipe (FIFO)", "a character device", ...
QString fileKindOf(mode_t mode);

// Opens, checks and reads `path` in one go (see OutsideFile::readAll).
Status readOutsideFile(const QString& path, qint64 cap, QByteArray& out);

} // namespace panelry
