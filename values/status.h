// SPDX-License-Identifier: GPL-3.0-or-later
// The result of every record-file, queue and file operation: an error code of the
// runtime's table (0 = success) with its text. There is no hidden "last error".
#pragma once

#include <QString>

namespace panelry {

namespace err {
inline constexpr int None = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int EntryNotFound = 30;
inline constexpr int FileLocked = 32;
inline constexpr int RecordNotAvailable = 33;
inline constexpr int KeysInvalid = 46;
inline constexpr int InvalidRecordDeclaration = 47;
inline constexpr int FileAlreadyOpen = 52;
inline constexpr int FileSystemError = 90;
} // namespace err

// What became of an open file that another program changed under us.
enum class Cause : quint8 {
    Unknown,
    Gone, // deleted or renamed
    Replaced, // another file now has its name
    Damaged, // truncated or overwritten
    FolderReadOnly, // its folder no longer takes the journal written beside it
};

// The runtime's own text for a code ("File Not Found" for 2, ...).
QString runtimeErrorText(int code);

struct [[nodiscard]] Status {
    int code = err::None;
    QString text; // the runtime's text for code
    int osCode = 0; // for FileSystemError: the operating system's (or driver's) code
    QString osText; //   and its text
    int sysErrno = 0; // the system call's errno behind a failure, when known (ENOSPC, EROFS, ...)
    Cause cause = Cause::Unknown;

    bool ok() const { return code == err::None; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status error(int code);
    static Status fileSystem(int osCode, const QString& osText);
    // 47 for a file of ours that also holds objects we do not make (triggers,
    // views, other tables or indexes): refused before anything of it can run.
    static Status foreignObjects();
    bool isForeignObjects() const;
    // 90 naming what another program did to the open file, in words of its own.
    static Status changedOutside(Cause cause);
    // From an errno value: ENOENT -> 2, EACCES/EPERM -> 5, others -> 90 with the OS text.
    static Status fromErrno(int errnoValue);

    // "text (code)", or for 90 "os text (os code)": the form messages show.
    QString describe() const;

    friend bool operator==(const Status& a, const Status& b) { return a.code == b.code; }
};

} // namespace panelry
