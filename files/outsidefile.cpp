// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/outsidefile.h"
#include "files/nativepath.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace panelry {

// For modes already known not to be regular: a regular file's mode would fall through to the last
// text too.
QString fileKindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

Status regularFileStatus(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return Status::success();
    Status s = Status::error(err::InvalidRecordDeclaration);
    s.osText = QStringLiteral("it is %1, not a file").arg(fileKindOf(info.st_mode));
    return s;
}

// The source is left with -1, so only one of the two objects closes the descriptor.
OutsideFile::OutsideFile(OutsideFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_info(other.m_info)
{
}

OutsideFile& OutsideFile::operator=(OutsideFile&& other) noexcept
{
    // Moving an object onto itself would otherwise close the very descriptor it should keep.
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_info = other.m_info;
    }
    return *this;
}

Status OutsideFile::open(const QString& path)
{
    // Comes first, so a failed open leaves the object closed, not holding the previous file.
    close();
    if (path.isEmpty())
        return Status::error(err::FileNotFound);
    const QByteArray native = nativePath(path);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer; on a
    // regular file it changes nothing.
    int fd;
    // O_CLOEXEC keeps the descriptor from programs started later; O_NOCTTY keeps a terminal opened
    // by mistake from becoming the controlling one.
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A socket refuses the open itself (ENXIO): say what it is.
        const int e = errno;
        // errno is saved before this, because stat() may overwrite it.
        struct stat info { };
        if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return regularFileStatus(info);
        return Status::fromErrno(e);
    }
    struct stat info { };
    // Asks the descriptor, not the path: the name could have come to mean another file since the
    // open.
    if (::fstat(fd, &info) != 0) {
        const int e = errno;
        ::close(fd);
        return Status::fromErrno(e);
    }
    if (Status s = regularFileStatus(info); !s) {
        ::close(fd);
        return s;
    }
    // Set only once every check has passed; on the ways out above, the local descriptor is closed
    // by hand.
    m_fd = fd;
    m_info = info;
    return Status::success();
}

// Leaves -1 behind, so the destructor will not close what the caller now owns.
int OutsideFile::release()
{
    return std::exchange(m_fd, -1);
}

void OutsideFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Reads on from the descriptor's current position, which is the start just after open(). On
// failure `out` is empty, never partly filled.
Status OutsideFile::readAll(QByteArray& out, qint64 cap)
{
    out.clear();
    if (m_fd < 0)
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    // Uses the size noted at open(); growth since then is caught by the loop below.
    if (m_info.st_size > cap)
        return Status::fileSystem(EFBIG,
            QStringLiteral("the file holds %1 bytes, more than the %2 bytes it may hold")
                .arg(QLocale(QLocale::English).toString(qint64(m_info.st_size)),
                    QLocale(QLocale::English).toString(cap)));
    // The size may change under us; never read more than the cap and one byte.
    out.resize(qsizetype(m_info.st_size));
    qsizetype got = 0;
    for (;;) {
        // A full buffer does not prove the end of the file, so it grows by up to 64 KiB until
        // read() returns 0.
        if (got == out.size()) {
            if (out.size() > cap)
                break;
            out.resize(std::min<qsizetype>(qsizetype(cap) + 1, out.size() + qsizetype(64) * 1024));
        }
        const ssize_t n = ::read(m_fd, out.data() + got, size_t(out.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            out.clear();
            return Status::fromErrno(e);
        }
        if (n == 0)
            break;
        got += n;
    }
    out.resize(got);
    // With a cap of 100, a file of 100 bytes fills the buffer, which grows to 101; the next read
    // gives 0 and the file is accepted. Had it gained a byte meanwhile, `got` would be 101 and it
    // is refused.
    if (got > cap) {
        out.clear();
        return Status::fileSystem(EFBIG,
            QStringLiteral("the file holds more than the %1 bytes it may hold")
                .arg(QLocale(QLocale::English).toString(cap)));
    }
    return Status::success();
}

Status checkRegularPath(const QString& path)
{
    if (path.isEmpty())
        return Status::error(err::FileNotFound);
    struct stat info { };
    // stat() follows links, so a link to a regular file passes.
    if (::stat(nativePath(path).constData(), &info) != 0)
        return Status::fromErrno(errno);
    return regularFileStatus(info);
}

Status readOutsideFile(const QString& path, qint64 cap, QByteArray& out)
{
    OutsideFile file;
    // When opening fails `out` keeps what it held; only readAll clears it.
    if (Status s = file.open(path); !s)
        return s;
    return file.readAll(out, cap);
}

} // namespace panelry
