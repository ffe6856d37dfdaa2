// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/fileopen.h"

#include "files/outsidefile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace panelry {

// Both ways obtain a descriptor first and then hand it to the QFile, which closes it from then on
// (AutoCloseHandle). If the QFile refuses it, it is still ours and is closed here. With Replace an
// existing file is emptied as soon as the open succeeds, before anything is written.
Status openFile(QFile& file, const QString& path, FileOpenMode mode)
{
    if (mode == FileOpenMode::Read) {
        OutsideFile source;
        if (Status s = source.open(path); !s)
            return s;
        // Taken out of `source`, so that the descriptor can outlive it inside `file`.
        const int fd = source.release();
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return deviceError(file);
        }
        return Status::success();
    }
    const QByteArray native = QFile::encodeName(path);
    const int flags = mode == FileOpenMode::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
    int fd;
    // A signal can interrupt the open before it is done; that is no failure, so it is tried again.
    do
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Status::fromErrno(errno);
    const auto qtMode = mode == FileOpenMode::Read ? QIODevice::ReadOnly : QIODevice::WriteOnly;
    if (!file.open(fd, qtMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return deviceError(file);
    }
    return Status::success();
}

Status deviceError(const QIODevice& device)
{
    // The device keeps only its text; a code read from errno here could be stale.
    return Status::fileSystem(0, device.errorString());
}

} // namespace panelry
