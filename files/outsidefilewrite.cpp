// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/outsidefilewrite.h"
#include "files/nativepath.h"

#include "files/faultadvice.h"
#include "files/outsidefile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace panelry {

namespace {

constexpr char TempMark[] = ".panelry-tmp-";
constexpr char JournalSuffix[] = "-journal";

QByteArray native(const QString& path)
{
    return nativePath(path); // a name's own bytes, even where they are not UTF-8
}

int openRetrying(const char* path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

Status syncFolder(const QByteArray& folder)
{
    const int fd = openRetrying(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return Status::fromErrno(errno);
    const int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    return rc == 0 ? Status::success() : Status::fromErrno(e);
}

// A process marks what it builds with a lock of its own description on one byte
// far beyond any file's end: it is no flock (which the record layer takes on a
// catalogue being built) and no byte SQLite locks, and closing another
// descriptor of the file does not drop it.
constexpr off_t MarkByte = off_t(1) << 62;

bool markInUse(int fd)
{
    struct flock mark { };
    mark.l_type = F_RDLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = MarkByte;
    mark.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &mark) == 0;
}

bool markedInUse(int fd)
{
    struct flock mark { };
    mark.l_type = F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = MarkByte;
    mark.l_len = 1;
    // A probe that cannot tell counts as held: nothing is removed on a guess.
    return ::fcntl(fd, F_OFD_GETLK, &mark) != 0 || mark.l_type != F_UNLCK;
}

// The process number in a temporary name of ours ("list.CSV.panelry-tmp-812"),
// 0 when the name is none; `journal` tells whether it is SQLite's journal of one.
long temporaryOwner(const QByteArray& name, bool& journal)
{
    journal = name.endsWith(JournalSuffix);
    const QByteArray stem = journal ? name.chopped(qsizetype(sizeof JournalSuffix - 1)) : name;
    const qsizetype mark = stem.lastIndexOf(TempMark);
    if (mark <= 0)
        return 0;
    const QByteArray digits = stem.mid(mark + qsizetype(sizeof TempMark - 1));
    if (digits.isEmpty() || digits.size() > 10)
        return 0;
    for (const char c : digits)
        if (c < '0' || c > '9')
            return 0;
    return digits.toLong();
}

// Removes a folder of ours (the covers of a killed import), which holds only
// files: those, then it. A folder holding anything else is no folder of ours.
void removeFolderOfFiles(int fd, int dirFd, const QByteArray& name)
{
    DIR* dir = ::fdopendir(::dup(fd));
    if (!dir)
        return;
    std::vector<QByteArray> files;
    bool onlyFiles = true;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray child(entry->d_name);
        if (child == "." || child == "..")
            continue;
        struct stat info { };
        onlyFiles = onlyFiles && ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        files.push_back(child);
    }
    ::closedir(dir);
    if (!onlyFiles)
        return;
    for (const QByteArray& file : files)
        ::unlinkat(fd, file.constData(), 0);
    ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
}

} // namespace

Status checkWritableTarget(const QString& target)
{
    if (target.isEmpty())
        return Status::error(err::FileNotFound);
    struct stat info { };
    if (::lstat(native(target).constData(), &info) != 0)
        return errno == ENOENT ? Status::success() : Status::fromErrno(errno);
    // A link to a device, pipe or folder is refused as they are; a link to a
    // file, or to nothing, is replaced itself once the user agreed.
    if (S_ISLNK(info.st_mode) && ::stat(native(target).constData(), &info) != 0)
        return Status::success();
    return regularFileStatus(info);
}

QString linkDescription(const QString& target)
{
    const QByteArray path = native(target);
    struct stat info { };
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    QByteArray to(4096, '\0');
    const ssize_t n = ::readlink(path.constData(), to.data(), size_t(to.size()));
    to.resize(n > 0 ? n : 0);
    struct stat pointed { };
    const bool dangling = ::stat(path.constData(), &pointed) != 0;
    return QStringLiteral("%1 is a link to %2%3")
        .arg(QFileInfo(target).fileName(), QFile::decodeName(to),
            dangling ? QStringLiteral(", which does not exist") : QString());
}

QString replaceLinkQuestion(const QString& target)
{
    const QString link = linkDescription(target);
    // A link to what is no file is refused when written, not asked about.
    if (link.isEmpty() || !checkWritableTarget(target).ok())
        return {};
    return QStringLiteral("%1. Replace the link with the new file? What it points to is left as it is.").arg(link);
}

bool markAsBuilding(int fd)
{
    return markInUse(fd);
}

QString temporaryNameFor(const QString& target)
{
    return target + QLatin1String(TempMark) + QString::number(::getpid());
}

void removeStaleTemporaries(const QString& folder)
{
    const int dirFd
        = openRetrying(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0)
        return;
    std::vector<QByteArray> mains, journals;
    if (DIR* dir = ::fdopendir(::dup(dirFd))) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            bool journal = false;
            const long owner = temporaryOwner(name, journal);
            // Our own builds are never probed: closing a probe of a file that
            // SQLite holds here would drop SQLite's locks on it.
            if (owner <= 0 || owner == long(::getpid()))
                continue;
            (journal ? journals : mains).push_back(name);
        }
        ::closedir(dir);
    }
    for (const QByteArray& name : mains) {
        struct stat info { };
        if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool folderOfOurs = S_ISDIR(info.st_mode);
        if (!folderOfOurs && !S_ISREG(info.st_mode))
            continue;
        const int fd = ::openat(
            dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (folderOfOurs ? O_DIRECTORY : 0));
        if (fd < 0)
            continue;
        // A running Panelry marks what it builds for as long as it builds it.
        if (!markedInUse(fd)) {
            if (folderOfOurs)
                removeFolderOfFiles(fd, dirFd, name);
            else
                ::unlinkat(dirFd, name.constData(), 0);
        }
        ::close(fd);
    }
    for (const QByteArray& name : journals) {
        const QByteArray main = name.chopped(qsizetype(sizeof JournalSuffix - 1));
        struct stat info { };
        if (::fstatat(dirFd, main.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            ::unlinkat(dirFd, name.constData(), 0);
    }
    ::close(dirFd);
}

FileReplacement::FileReplacement(QString target)
    : m_target(std::move(target))
{
}

FileReplacement::~FileReplacement()
{
    if (!m_committed)
        discard();
}

Status FileReplacement::beginNamed()
{
    discard();
    if (Status s = checkWritableTarget(m_target); !s)
        return s;
    removeStaleTemporaries(QFileInfo(m_target).absolutePath());
    m_temp = temporaryNameFor(m_target);
    const QByteArray temp = native(m_temp);
    ::unlink(temp.constData()); // a name of ours left by an earlier process of our number
    ::unlink((temp + JournalSuffix).constData());
    m_committed = false;
    return Status::success();
}

Status FileReplacement::adopt()
{
    if (m_temp.isEmpty())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const int fd = openRetrying(native(m_temp).constData(), O_RDWR | O_NOFOLLOW);
    if (fd < 0)
        return Status::fromErrno(errno);
    m_fd = fd;
    (void)markInUse(m_fd);
    return Status::success();
}

Status FileReplacement::begin()
{
    if (Status s = beginNamed(); !s)
        return s;
    const int fd = openRetrying(native(m_temp).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) {
        const int e = errno;
        m_temp.clear();
        return Status::fromErrno(e);
    }
    m_fd = fd;
    (void)markInUse(m_fd);
    // A replaced file keeps who may read it.
    struct stat old { };
    if (::stat(native(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(m_fd, old.st_mode & 07777);
    return Status::success();
}

Status FileReplacement::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Status::fromErrno(n < 0 ? errno : ENOSPC);
        at += n;
        left -= n;
    }
    return Status::success();
}

Status FileReplacement::commit(const std::function<Status(const QString& built)>& check)
{
    if (m_fd < 0)
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const auto failed = [this](Status s) {
        discard();
        return s;
    };
    if (::fsync(m_fd) != 0)
        return failed(Status::fromErrno(errno));
    if (check)
        if (Status s = check(m_temp); !s)
            return failed(s);
    if (::rename(native(m_temp).constData(), native(m_target).constData()) != 0)
        return failed(Status::fromErrno(errno));
    m_committed = true;
    // The rename itself lasts only once the folder is written.
    (void)syncFolder(native(QFileInfo(m_target).absolutePath()));
    ::close(std::exchange(m_fd, -1));
    m_temp.clear();
    return Status::success();
}

void FileReplacement::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (m_temp.isEmpty())
        return;
    const QByteArray temp = native(m_temp);
    ::unlink(temp.constData());
    ::unlink((temp + JournalSuffix).constData());
    m_temp.clear();
}

Status replaceFileWith(const QString& target, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return Status::fileSystem(EINVAL, QStringLiteral("there was nothing to write"));
    FileReplacement file(target);
    if (Status s = file.begin(); !s)
        return s;
    if (Status s = file.write(bytes); !s)
        return s;
    return file.commit([&file, &bytes](const QString&) {
        struct stat info { };
        if (::fstat(file.fd(), &info) != 0)
            return Status::fromErrno(errno);
        if (info.st_size != bytes.size())
            return Status::fromErrno(EIO);
        return Status::success();
    });
}

namespace {

struct WriteRemedy {
    int sysErrno;
    const char* what;
};

// Where writing differs from what faultRemedy() says of a file being read.
constexpr WriteRemedy WriteRemedies[] = {
    { EROFS, "The disk can only be read: choose a folder on a disk you can write to, then save again." },
    { EACCES, "You may not write in that folder: choose another folder, then save again." },
    { EPERM, "You may not write in that folder: choose another folder, then save again." },
    { ENOENT, "That folder does not exist: choose another folder, then save again." },
    { ENOTDIR, "That folder does not exist: choose another folder, then save again." },
    { ENAMETOOLONG, "The name is too long: choose a shorter one, then save again." },
};

} // namespace

QString writeFailureText(const Status& status)
{
    if (status.ok())
        return {};
    QString reason = faultReason(status);
    if (reason.isEmpty())
        reason = status.osText.isEmpty() ? status.describe() : status.osText;
    QString remedy;
    for (const WriteRemedy& r : WriteRemedies)
        if (r.sysErrno == status.sysErrno)
            remedy = QString::fromLatin1(r.what);
    if (remedy.isEmpty())
        remedy = faultRemedy(status);
    if (remedy.isEmpty() && status.code == err::InvalidRecordDeclaration)
        remedy = QStringLiteral("Choose another name, then save again.");
    if (remedy.isEmpty())
        remedy = QStringLiteral("Choose another folder or name, then save again.");
    return reason + QStringLiteral(". ") + remedy;
}

} // namespace panelry
