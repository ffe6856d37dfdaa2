// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/writeguard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace panelry {

namespace {

// SQLite's lock page: a writer locks the reserved byte before it changes anything.
constexpr off_t PendingByte = 0x40000000;
// This comes to 0x40000001, a position fixed by SQLite's locking protocol. With another number the
// guard would lock a byte no writer asks for and so keep nobody out.
constexpr off_t ReservedByte = PendingByte + 1;

// A read lock is enough to refuse every writer's write lock on the byte, and all
// the descriptor allows: it is opened for reading only.
bool lockReservedByte(int fd, short type)
{
    // The empty braces also zero l_pid, which Linux demands for locks of an open file description;
    // with anything else there fcntl fails with EINVAL.
    struct flock lock { };
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = ReservedByte;
    lock.l_len = 1;
    // F_OFD_SETLK does not wait: when another program has a write lock on the byte it fails at
    // once, and the caller sees false.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Reads an unsigned number with its highest byte first, as SQLite's header stores them: the bytes
// 0x10 0x00 give 0x10 << 8 | 0 = 4096. At most four bytes fit the result; with more, the leading
// ones would be shifted out.
quint32 bigEndian(const unsigned char* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

} // namespace

// Only records which file is meant. No lock is taken here; that waits for hold() or for the first
// reserve().
WriteGuard::WriteGuard(int fd, QByteArray path, dev_t dev, ino_t ino)
    : m_fd(fd)
    , m_path(std::move(path))
    , m_dev(dev)
    , m_ino(ino)
{
}

WriteGuard::~WriteGuard()
{
    // Unlocking goes through the borrowed descriptor, so that must still be open when the guard
    // dies, unless retire() has already run.
    retire();
}

bool WriteGuard::hold()
{
    std::lock_guard guard(m_mutex);
    // A failed attempt leaves m_held false, so the next call tries again; once the byte is held,
    // further calls make no system call.
    if (!m_held && m_fd >= 0)
        m_held = lockReservedByte(m_fd, F_RDLCK);
    return m_held;
}

void WriteGuard::retire()
{
    std::lock_guard guard(m_mutex);
    if (m_held)
        lockReservedByte(m_fd, F_UNLCK);
    m_held = false;
    m_armed = false;
    // Forgetting the descriptor is what makes this final: hold() and reserve() can no longer lock,
    // and arm() leaves the guard unarmed. The descriptor is not closed, because it belongs to
    // someone else.
    m_fd = -1;
    m_reservedBy = nullptr;
}

void WriteGuard::arm()
{
    std::lock_guard guard(m_mutex);
    m_armed = m_fd >= 0;
}

bool WriteGuard::held() const
{
    std::lock_guard guard(m_mutex);
    return m_held;
}

bool WriteGuard::reserve(const void* connection)
{
    std::lock_guard guard(m_mutex);
    // The same step as in hold(), written out because m_mutex is not recursive and calling hold()
    // from here would deadlock.
    if (!m_held && m_fd >= 0)
        m_held = lockReservedByte(m_fd, F_RDLCK);
    // Refused while the byte cannot be had or another connection has the reservation. The
    // connection that already has it may ask again and gets true.
    if (!m_held || (m_reservedBy && m_reservedBy != connection))
        return false;
    m_reservedBy = connection;
    return true;
}

void WriteGuard::unreserve(const void* connection)
{
    std::lock_guard guard(m_mutex);
    // Only the owner's call clears the reservation, so a connection that never got it cannot free
    // somebody else's.
    if (m_reservedBy == connection)
        m_reservedBy = nullptr;
}

bool WriteGuard::reservedHere() const
{
    std::lock_guard guard(m_mutex);
    return m_reservedBy != nullptr;
}

Status WriteGuard::stillTheOpenedFile(qint32 applicationId) const
{
    std::lock_guard guard(m_mutex);
    if (m_fd < 0 || !m_armed)
        return Status::success();
    // fstat looks at the file behind the descriptor, whatever its name now leads to. A file
    // deleted or renamed over has no links left and counts as Gone, even if a new file has taken
    // its name; Replaced needs the old file to live on under another name.
    struct stat opened { };
    if (::fstat(m_fd, &opened) != 0)
        return Status::fromErrno(errno);
    if (opened.st_nlink == 0)
        return Status::changedOutside(Cause::Gone);
    struct stat named { };
    // ENOENT here means the file was moved away and nothing took its place. Any other failure,
    // such as a directory that may no longer be searched, counts as Replaced.
    if (::stat(m_path.constData(), &named) != 0)
        return Status::changedOutside(errno == ENOENT ? Cause::Gone : Cause::Replaced);
    if (named.st_dev != m_dev || named.st_ino != m_ino)
        return Status::changedOutside(Cause::Replaced);

    unsigned char header[100];
    // The 16 bytes compared include the literal's closing zero, which is part of SQLite's magic
    // string. A file with fewer than 100 bytes gives a short read and counts as damaged. pread
    // leaves the descriptor's file offset alone.
    if (::pread(m_fd, header, sizeof header, 0) != ssize_t(sizeof header)
        || std::memcmp(header, "SQLite format 3", 16) != 0 || qint32(bigEndian(header + 68, 4)) != applicationId)
        return Status::changedOutside(Cause::Damaged);
    // Two bytes cannot hold 65536, so SQLite stores that page size as 1.
    const quint32 pageSize = bigEndian(header + 16, 2) == 1 ? 65536 : bigEndian(header + 16, 2);
    // The page count in the header holds only while its change counter agrees.
    const bool countValid = bigEndian(header + 24, 4) == bigEndian(header + 92, 4);
    // The factors are widened before multiplying, since a 32-bit product would wrap for files of 4
    // GiB and more. With 4096-byte pages and a count of 10, a file under 40960 bytes is damaged; a
    // longer one passes.
    if (countValid && off_t(pageSize) * off_t(bigEndian(header + 28, 4)) > opened.st_size)
        return Status::changedOutside(Cause::Damaged);
    return Status::success();
}

// ---- the VFS ------------------------------------------------------------------

namespace {

// What SQLite takes for its file handle. `base` must stay first, because guarded() casts the
// sqlite3_file pointer straight to this type. `real` points into the same allocation, just behind
// this struct. `guard` is empty until attachWriteGuard(), and `reserved` tells whether this handle
// has the guard's reservation.
struct GuardedFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::shared_ptr<WriteGuard> guard;
    bool reserved = false;
};

GuardedFile* guarded(sqlite3_file* f)
{
    return reinterpret_cast<GuardedFile*>(f);
}

sqlite3_vfs* realVfsOf(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int fileClose(sqlite3_file* f)
{
    GuardedFile* g = guarded(f);
    // The real file is closed before the reservation is given back, so no other connection of ours
    // can reserve while this one still has its locks on disk.
    const int rc = g->real->pMethods ? g->real->pMethods->xClose(g->real) : SQLITE_OK;
    if (g->guard && g->reserved)
        g->guard->unreserve(g);
    // SQLite frees the handle as plain memory and runs no destructor, so without this call the
    // shared_ptr would keep the guard alive for good.
    g->~GuardedFile();
    return rc;
}

int fileRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset)
{
    return guarded(f)->real->pMethods->xRead(guarded(f)->real, buf, amount, offset);
}

int fileWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset)
{
    return guarded(f)->real->pMethods->xWrite(guarded(f)->real, buf, amount, offset);
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return guarded(f)->real->pMethods->xTruncate(guarded(f)->real, size);
}

int fileSync(sqlite3_file* f, int flags)
{
    return guarded(f)->real->pMethods->xSync(guarded(f)->real, flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return guarded(f)->real->pMethods->xFileSize(guarded(f)->real, size);
}

// SQLite asks for RESERVED before its first change, and goes from SHARED
// straight to EXCLUSIVE only to roll back a journal left by a crash. Either way
// the reservation is the guard's; the disk sees the shared and exclusive locks.
int fileLock(sqlite3_file* f, int level)
{
    GuardedFile* g = guarded(f);
    // Without a guard, as for a journal or before attachWriteGuard(), locking is the real VFS's
    // alone.
    if (!g->guard)
        return g->real->pMethods->xLock(g->real, level);
    // The result of hold() does not matter to a reader: if another program has the byte, reading
    // may still go on, and reserve() tries again before a write.
    if (level == SQLITE_LOCK_SHARED) {
        (void)g->guard->hold();
        return g->real->pMethods->xLock(g->real, level);
    }
    if (!g->reserved) {
        if (!g->guard->reserve(g))
            return SQLITE_BUSY;
        g->reserved = true;
    }
    // RESERVED is never passed on. The real VFS would try to write-lock the byte and run into the
    // guard's own read lock.
    if (level == SQLITE_LOCK_RESERVED)
        return SQLITE_OK;
    // If the disk refuses this lock, the reservation stays with the connection until fileUnlock()
    // or fileClose() gives it back.
    return g->real->pMethods->xLock(g->real, level);
}

int fileUnlock(sqlite3_file* f, int level)
{
    GuardedFile* g = guarded(f);
    const int rc = g->real->pMethods->xUnlock(g->real, level);
    // SQLITE_LOCK_NONE is below SHARED, so both levels end the reservation, and they do so even
    // when the real unlock reported an error. The disk lock is lowered first, so the next writer
    // does not start too early.
    if (g->guard && g->reserved && level <= SQLITE_LOCK_SHARED) {
        g->guard->unreserve(g);
        g->reserved = false;
    }
    return rc;
}

// While the guard holds the byte nobody else can reserve the file, so only a
// connection of ours can; asking the disk would find the guard's own lock.
int fileCheckReservedLock(sqlite3_file* f, int* out)
{
    GuardedFile* g = guarded(f);
    if (g->guard && g->guard->held()) {
        *out = g->guard->reservedHere() ? 1 : 0;
        return SQLITE_OK;
    }
    return g->real->pMethods->xCheckReservedLock(g->real, out);
}

int fileControl(sqlite3_file* f, int op, void* arg)
{
    return guarded(f)->real->pMethods->xFileControl(guarded(f)->real, op, arg);
}

int fileSectorSize(sqlite3_file* f)
{
    return guarded(f)->real->pMethods->xSectorSize(guarded(f)->real);
}

int fileDeviceCharacteristics(sqlite3_file* f)
{
    return guarded(f)->real->pMethods->xDeviceCharacteristics(guarded(f)->real);
}

int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // The shared memory methods exist only in tables of version 2 and up, and the fetch methods
    // from version 3. The version must be tested first, or an older table would be read past its
    // end.
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(guarded(f)->real, region, size, extend, out) : SQLITE_IOERR;
}

int fileShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(guarded(f)->real, offset, n, flags) : SQLITE_IOERR;
}

void fileShmBarrier(sqlite3_file* f)
{
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier)
        m->xShmBarrier(guarded(f)->real);
}

int fileShmUnmap(sqlite3_file* f, int deleteFlag)
{
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(guarded(f)->real, deleteFlag) : SQLITE_OK;
}

int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    // A null page together with SQLITE_OK tells SQLite that nothing is mapped, and it then reads
    // the page through xRead.
    if (m->iVersion >= 3 && m->xFetch)
        return m->xFetch(guarded(f)->real, offset, amount, out);
    *out = nullptr;
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    const sqlite3_io_methods* m = guarded(f)->real->pMethods;
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(guarded(f)->real, offset, page) : SQLITE_OK;
}

// The entries follow the member order of sqlite3_io_methods. The table's address also serves as a
// mark: guardedMainFile() knows our handles by it.
const sqlite3_io_methods GuardedMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    // SQLite hands over raw memory of szOsFile bytes, so the struct is constructed in place and
    // the real handle takes the room behind it.
    auto* g = new (f) GuardedFile;
    // SQLite calls xClose only on a handle whose pMethods is set. After a failed open it stays
    // null, which is why the real file has to be closed and the struct destroyed right here.
    g->base.pMethods = nullptr;
    g->real = reinterpret_cast<sqlite3_file*>(g + 1);
    const int rc = realVfsOf(vfs)->xOpen(realVfsOf(vfs), name, g->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (g->real->pMethods)
            g->real->pMethods->xClose(g->real);
        g->~GuardedFile();
        return rc;
    }
    g->base.pMethods = &GuardedMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return realVfsOf(vfs)->xDelete(realVfsOf(vfs), name, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return realVfsOf(vfs)->xAccess(realVfsOf(vfs), name, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return realVfsOf(vfs)->xFullPathname(realVfsOf(vfs), name, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* name)
{
    return realVfsOf(vfs)->xDlOpen(realVfsOf(vfs), name);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out)
{
    realVfsOf(vfs)->xDlError(realVfsOf(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return realVfsOf(vfs)->xDlSym(realVfsOf(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* handle)
{
    realVfsOf(vfs)->xDlClose(realVfsOf(vfs), handle);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return realVfsOf(vfs)->xRandomness(realVfsOf(vfs), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int micro)
{
    return realVfsOf(vfs)->xSleep(realVfsOf(vfs), micro);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out)
{
    return realVfsOf(vfs)->xCurrentTime(realVfsOf(vfs), out);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return realVfsOf(vfs)->xGetLastError ? realVfsOf(vfs)->xGetLastError(realVfsOf(vfs), size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return realVfsOf(vfs)->xCurrentTimeInt64(realVfsOf(vfs), out);
}

constexpr const char* VfsName = "panelry-guarded";

// The static local makes registration happen once, even when several threads arrive together.
// `ours` is static too, because SQLite keeps the pointer it is given.
sqlite3_vfs* registeredVfs()
{
    static sqlite3_vfs* const vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs ours {};
        ours.iVersion = 2;
        // Room for both handles, as vfsOpen() lays them out.
        ours.szOsFile = int(sizeof(GuardedFile)) + real->szOsFile;
        ours.mxPathname = real->mxPathname;
        ours.zName = VfsName;
        ours.pAppData = real;
        ours.xOpen = vfsOpen;
        ours.xDelete = vfsDelete;
        ours.xAccess = vfsAccess;
        ours.xFullPathname = vfsFullPathname;
        ours.xDlOpen = vfsDlOpen;
        ours.xDlError = vfsDlError;
        ours.xDlSym = vfsDlSym;
        ours.xDlClose = vfsDlClose;
        ours.xRandomness = vfsRandomness;
        ours.xSleep = vfsSleep;
        ours.xCurrentTime = vfsCurrentTime;
        ours.xGetLastError = vfsGetLastError;
        ours.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // The 0 keeps the default VFS as it was, so connections that do not name this one are not
        // affected.
        sqlite3_vfs_register(&ours, 0);
        return &ours;
    }();
    return vfs;
}

} // namespace

const char* guardedVfsName()
{
    // Asking for the name also registers the VFS, so callers should get it here before opening.
    return registeredVfs()->zName;
}

namespace {

GuardedFile* guardedMainFile(sqlite3* db)
{
    sqlite3_file* f = nullptr;
    // The comparison with GuardedMethods protects the cast: a connection opened through another
    // VFS has a handle of a different layout and gives null.
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f
        || f->pMethods != &GuardedMethods)
        return nullptr;
    return guarded(f);
}

} // namespace

void attachWriteGuard(sqlite3* db, std::shared_ptr<WriteGuard> guard, qint32 applicationId)
{
    if (GuardedFile* g = guardedMainFile(db)) {
        // Set before the move, which leaves `guard` empty.
        guard->applicationId = applicationId;
        g->guard = std::move(guard);
    }
}

Status outsideChangeOf(sqlite3* db)
{
    const GuardedFile* g = guardedMainFile(db);
    if (!g || !g->guard)
        return Status::success();
    Status s = g->guard->stillTheOpenedFile(g->guard->applicationId);
    // An Unknown cause says nothing about what another program did, so it becomes success and only
    // a named cause gets through.
    return s.cause == Cause::Unknown ? Status::success() : s;
}

} // namespace panelry
