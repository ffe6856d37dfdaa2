// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/faultadvice.h"

#include <cerrno>
#include <cstring>

namespace panelry {

namespace {

struct Remedy {
    int sysErrno;
    const char* what;
};

// The faults of a disk that a user can do something about.
constexpr Remedy Remedies[] = {
    { ENOSPC, "The disk is full: free some space on it, then try again." },
    { EDQUOT, "Your share of the disk is used up: free some space on it, then try again." },
    { EFBIG, "The file has grown as large as the disk allows: free some space or use another disk." },
    { EROFS, "The disk can only be read: copy the file to a disk you can write to and open it from there." },
    { EIO, "The disk could not be read or written: check the disk and its connection, then try again." },
};

} // namespace

QString faultReason(const Status& status)
{
    if (status.ok() || status.sysErrno == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(status.sysErrno));
}

QString faultRemedy(const Status& status)
{
    if (status.ok())
        return {};
    for (const Remedy& remedy : Remedies)
        if (remedy.sysErrno == status.sysErrno)
            return QString::fromLatin1(remedy.what);
    return {};
}

QString faultAdvice(const Status& status)
{
    const QString remedy = faultRemedy(status);
    return remedy.isEmpty() ? QString() : faultReason(status) + QStringLiteral(". ") + remedy;
}

} // namespace panelry
