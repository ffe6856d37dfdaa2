// SPDX-License-Identifier: GPL-3.0-or-later
// What the hostile-file tests share: a snapshot of a path that tells whether
// anything wrote to it, and the peak memory of this process.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sys/resource.h>
#include <sys/stat.h>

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

} // namespace panelry::test
