// SPDX-License-Identifier: GPL-3.0-or-later
// What the hostile-file tests share: a snapshot of a path that tells whether
// anything wrote to it, the peak memory of this process, and the things that are
// no file (a FIFO, devices, a folder, a socket) to put where a file is expected.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace panelry::test {

// The bytes, size, mode and modification time of a file (or a folder's listing),
// without following a symbolic link.
struct PathSnapshot {
    bool exists = false;
    QByteArray bytes;
    qint64 size = 0;
    mode_t mode = 0;
    qint64 mtimeNs = 0;

    static PathSnapshot of(const QString& path)
    {
        PathSnapshot s;
        struct stat st { };
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return s;
        s.exists = true;
        s.size = st.st_size;
        s.mode = st.st_mode;
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        if (S_ISDIR(st.st_mode)) {
            s.bytes = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u'\n').toUtf8();
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                s.bytes = file.readAll();
        }
        return s;
    }
    friend bool operator==(const PathSnapshot&, const PathSnapshot&) = default;
};

// The most memory this process has held so far, in megabytes.
inline qint64 peakMemoryMb()
{
    struct rusage usage { };
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Something that is not a regular file, made at a path: an open of it that
// blocks (a FIFO without a writer) or reads forever (/dev/zero) hangs the test.
struct NotAFile {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* kind; // what the message calls it
};

inline void linkTo(const char* target, const QString& path)
{
    ASSERT_EQ(::symlink(target, QFile::encodeName(path).constData()), 0);
}

inline const std::vector<NotAFile>& notAFiles()
{
    static const std::vector<NotAFile> kinds = {
        { "a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
            "named pipe" },
        { "a link to dev zero", [](const QString& p) { linkTo("/dev/zero", p); }, "character device" },
        { "a link to dev null", [](const QString& p) { linkTo("/dev/null", p); }, "character device" },
        { "a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, "folder" },
        { "a socket",
            [](const QString& p) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                ASSERT_GE(fd, 0);
                sockaddr_un address { };
                address.sun_family = AF_UNIX;
                const QByteArray native = QFile::encodeName(p);
                ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
                std::copy(native.begin(), native.end(), address.sun_path);
                const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
                ::close(fd);
                ASSERT_EQ(bound, 0);
            },
            "socket" },
    };
    return kinds;
}

inline std::string testNameOf(const char* text)
{
    std::string name;
    for (const char ch : std::string(text))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// Ends the test program when a step hangs, instead of waiting for the run's
// time-out: a blocked open shows as this test's crash.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 60) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// A tmpfs of a few megabytes at `dir`, unmounted when the object goes.
class SmallDisk {
public:
    // Empty when mounted; otherwise why not.
    QString mount(const QString& dir)
    {
        if (::geteuid() != 0)
            return QStringLiteral("mounting a small file system needs root");
        if (!QDir().mkpath(dir))
            return QStringLiteral("no folder to mount on");
        if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=4m") != 0)
            return QStringLiteral("mount failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        m_dir = dir;
        return {};
    }
    ~SmallDisk() { unmount(); }

    void unmount()
    {
        if (!m_dir.isEmpty())
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
        m_dir.clear();
    }
    bool readOnly(bool on)
    {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(m_dir).constData(), "tmpfs", flags, "size=4m") == 0;
    }

    // Takes every byte left, down to the last one.
    void fill()
    {
        const int fd = ::open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(64 * 1024, 'f');
        for (qsizetype size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.constData(), size_t(size)) == ssize_t(size)) { }
        ::close(fd);
    }
    void makeRoom() { ASSERT_TRUE(QFile::remove(filler())); }
    // After fill(): gives back `bytes` of it.
    void leave(qint64 bytes)
    {
        QFile file(filler());
        ASSERT_TRUE(file.resize(file.size() - bytes));
    }

private:
    QString filler() const { return m_dir + QStringLiteral("/filler"); }
    QString m_dir;
};

} // namespace panelry::test
