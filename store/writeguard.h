// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps every other program's SQLite writer out of an open catalogue, between our
// transactions and inside them, while readers still read.
//
// An SQLite writer must first lock the reserved byte of SQLite's lock page. The
// guard holds that byte itself, for as long as the file is open, with a lock of
// its open file description (F_OFD_SETLK): such a lock is not dropped by SQLite's
// own POSIX unlocking in this process, and it conflicts with the POSIX locks of
// every other process. Our own connections reach the file through a small VFS
// that answers SQLite's reserved-lock requests from the guard instead of the
// disk, one writer of this process at a time, so there is no moment in which the
// byte is free for someone else. Before each write transaction the guard also
// checks that the name still leads to the file it opened and that the file still
// looks as it did. Internal to the record layer.
#pragma once

#include "values/status.h"

#include <QByteArray>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/types.h>

namespace panelry {

class WriteGuard {
public:
    // `fd` is a descriptor of the opened file that stays open for the guard's
    // whole life (the FileLock's); `path` is the name it was opened by.
    WriteGuard(int fd, QByteArray path, dev_t dev, ino_t ino);
    ~WriteGuard();
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

    // Takes the reserved byte when it is free; true while it is held.
    bool hold();
    // Lets go of the byte for good (the file is closing).
    void retire();
    // From now on the file as it is counts as the file that was opened: until
    // then stillTheOpenedFile() has nothing to compare with and says success.
    void arm();

    // 0 when the name still leads to the very file that was opened and its start
    // still reads as an SQLite file of `applicationId` no shorter than its own
    // header says; otherwise why not.
    Status stillTheOpenedFile(qint32 applicationId) const;

    qint32 applicationId = 0;

    // For the VFS: one reservation at a time among our connections.
    bool reserve(const void* connection);
    void unreserve(const void* connection);
    bool reservedHere() const;
    bool held() const;

private:
    mutable std::mutex m_mutex;
    int m_fd;
    QByteArray m_path;
    dev_t m_dev;
    ino_t m_ino;
    bool m_held = false;
    bool m_armed = false;
    const void* m_reservedBy = nullptr;
};

// The name of the VFS our connections open files through.
const char* guardedVfsName();

// Hands `db`'s main file over to `guard`; until then, and for other
// connections, the VFS passes everything through unchanged. `applicationId`
// is what the file's header must go on saying.
void attachWriteGuard(sqlite3* db, std::shared_ptr<WriteGuard> guard, qint32 applicationId);

// For a failed operation on `db`: what another program did to its file, when
// the guard can tell (success when it is still the file that was opened).
Status outsideChangeOf(sqlite3* db);

} // namespace panelry
