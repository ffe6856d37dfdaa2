// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/filelock.h"
#include "files/nativepath.h"

#include "files/outsidefile.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace panelry {

namespace {

struct OpenFile {
    int lockFd = -1; // stays open while readers remain, even after the writer left
    bool writer = false;
    int readers = 0;
};

// The process-wide table of record files open in this process.
struct Registry {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, OpenFile> files;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Closes the lock descriptor only when nothing of this process uses the file.
void forgetIfUnused(Registry& r, std::map<std::pair<dev_t, ino_t>, OpenFile>::iterator it)
{
    OpenFile& f = it->second;
    if (f.writer || f.readers > 0)
        return;
    if (f.lockFd >= 0)
        ::close(f.lockFd);
    r.files.erase(it);
}

} // namespace

Status FileLock::acquire(const QString& path, Mode mode)
{
    release();
    const QByteArray native = nativePath(path);
    struct stat st { };
    // stat opens no descriptor, so it is safe while the file is open here.
    if (::stat(native.constData(), &st) != 0)
        return Status::fromErrno(errno);
    // A FIFO would block the open below, and SQLite's.
    if (Status s = regularFileStatus(st); !s)
        return s;
    // SQLite reads a rollback journal beside the file as part of it.
    if (struct stat journal {}; ::stat((native + "-journal").constData(), &journal) == 0 && !S_ISREG(journal.st_mode)) {
        Status s = Status::error(err::InvalidRecordDeclaration);
        s.osText = QStringLiteral("the journal beside it (%1-journal) is %2, not a file")
                       .arg(path, fileKindOf(journal.st_mode));
        return s;
    }

    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    const auto id = std::make_pair(st.st_dev, st.st_ino);
    auto it = r.files.find(id);
    if (mode == Mode::Write && it != r.files.end() && it->second.writer)
        return Status::error(err::FileLocked);
    if (it == r.files.end())
        it = r.files.emplace(id, OpenFile {}).first;
    OpenFile& f = it->second;

    if (mode == Mode::Write) {
        if (f.lockFd < 0) {
            OutsideFile opened;
            Status s = opened.open(path);
            // Swapped for another file since the stat: not the file registered.
            if (s && (opened.info().st_dev != st.st_dev || opened.info().st_ino != st.st_ino))
                s = Status::error(err::FileLocked);
            if (!s) {
                forgetIfUnused(r, it);
                return s;
            }
            f.lockFd = opened.release();
        }
        if (::flock(f.lockFd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            forgetIfUnused(r, it);
            return e == EWOULDBLOCK ? Status::error(err::FileLocked) : Status::fromErrno(e);
        }
        f.writer = true;
        m_guard = std::make_shared<WriteGuard>(f.lockFd, native, st.st_dev, st.st_ino);
    } else {
        ++f.readers;
    }
    m_held = true;
    m_mode = mode;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    return Status::success();
}

void FileLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    auto it = r.files.find({ m_dev, m_ino });
    if (it == r.files.end())
        return;
    OpenFile& f = it->second;
    if (m_mode == Mode::Write) {
        if (m_guard)
            m_guard->retire();
        m_guard.reset();
        // Unlocking a flock leaves POSIX locks alone; closing the descriptor would not.
        ::flock(f.lockFd, LOCK_UN);
        f.writer = false;
    } else if (f.readers > 0) {
        --f.readers;
    }
    forgetIfUnused(r, it);
}

} // namespace panelry
