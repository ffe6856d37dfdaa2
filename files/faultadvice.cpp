// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/faultadvice.h"

#include <cerrno>
#include <cstring>

namespace panelry {

namespace {

// Turns a failed Status into words for the user: faultReason says what went wrong, faultRemedy
// what to do about it, and faultAdvice joins the two. Remedies come from two fixed tables, one
// keyed by the status's cause and one by its system error number, and the cause is looked up
// first. A successful status gives empty text throughout.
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

// A row keyed by a cause; its text must stay within Latin-1, as faultRemedy decodes it that way.
struct CauseRemedy {
    Cause cause;
    const char* what;
};

// What another program did to the open file, and how the user gets on.
constexpr CauseRemedy CauseRemedies[] = {
    { Cause::Gone,
        "What is on screen is kept, and Panelry writes nothing more into the file it had open: use File > Save "
        "Panelry File As to save the catalogue under a new name, or File > Open Panelry File to open another "
        "one." },
    { Cause::Replaced,
        "What is on screen is kept, and Panelry writes nothing into the file that now has its name: use File > "
        "Save Panelry File As to save the catalogue under a new name, or File > Open Panelry File to open the "
        "new file." },
    { Cause::Damaged,
        "What is on screen is kept, and Panelry writes nothing more into the damaged file: restore it from a "
        "backup, or use File > Open Panelry File or File > New Panelry File to go on in another file." },
    { Cause::FolderReadOnly,
        "Make the folder writable again, or use File > Save Panelry File As to save the catalogue into a folder "
        "you can write to." },
};

} // namespace

QString faultReason(const Status& status)
{
    if (status.ok())
        return {};
    // A known cause brings its own wording in osText, so the system's error number is not
    // consulted.
    if (status.cause != Cause::Unknown)
        return status.osText;
    if (status.sysErrno == 0)
        return {};
    // strerror answers in the encoding of the locale, hence the local 8-bit conversion.
    return QString::fromLocal8Bit(std::strerror(status.sysErrno));
}

QString faultRemedy(const Status& status)
{
    if (status.ok())
        return {};
    // A cause with a row here wins over the error number: Cause::Gone with ENOSPC gives the advice
    // for Gone, not the one about a full disk.
    for (const CauseRemedy& remedy : CauseRemedies)
        if (remedy.cause == status.cause)
            return QString::fromLatin1(remedy.what);
    for (const Remedy& remedy : Remedies)
        if (remedy.sysErrno == status.sysErrno)
            return QString::fromLatin1(remedy.what);
    return {};
}

QString faultAdvice(const Status& status)
{
    QString remedy = faultRemedy(status);
    // Such a status's own text already says what happened.
    if (status.cause != Cause::Unknown)
        return remedy;
    // Without a remedy the reason is dropped as well, so an error number missing from the table,
    // such as EACCES, gives empty text. ENOSPC gives the system's wording, then ". " and "The disk
    // is full: ...".
    return remedy.isEmpty() ? QString() : faultReason(status) + QStringLiteral(". ") + remedy;
}

} // namespace panelry
