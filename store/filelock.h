// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps other writers out of an open record file. A writer holds flock(LOCK_EX |
// LOCK_NB) on a descriptor of the file for as long as it is open; a second writer
// in another process gets 32. Closing any descriptor of a file drops every POSIX
// lock this process holds on it (SQLite's own locks among them), so a process-wide
// table by device and inode refuses a second writer in this process before it
// opens anything, and a lock descriptor is closed only when no connection of this
// process is left on that file. Acquire before the first SQLite connection opens;
// release after the last one closes. A Write lock also holds a WriteGuard for the
// file's SQLite connections to attach. Internal to the record layer.
#pragma once

#include "store/writeguard.h"
#include "values/status.h"

#include <QString>
#include <memory>
#include <sys/types.h>

namespace panelry {

class FileLock {
public:
    enum class Mode { Write, Read };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Write: 32 when another writer, here or in another process, holds the file.
    // Read takes no lock; it only counts the reader so that no descriptor of
    // the file is closed under its connection. 2/5 when the file cannot be found
    // or opened.
    Status acquire(const QString& path, Mode mode);
    void release();
    bool held() const { return m_held; }

    // The guard that keeps other programs' SQLite writers out while a Write
    // lock is held (see writeguard.h); null otherwise.
    const std::shared_ptr<WriteGuard>& writeGuard() const { return m_guard; }

private:
    bool m_held = false;
    std::shared_ptr<WriteGuard> m_guard;
    Mode m_mode = Mode::Read;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

} // namespace panelry
