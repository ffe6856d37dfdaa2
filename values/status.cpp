// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/status.h"

#include <cerrno>
#include <cstring>

namespace panelry {

// Builds Status values from runtime codes, errno values and file changes made by other programs,
// and turns them into one line of message. error() is the base: it pairs a code with its table
// text, and the other failure builders start from it and then add or overwrite fields. Those
// changes have to come after the call, since it returns a fresh Status. describe() picks which
// pair of text and code is shown.
QString runtimeErrorText(int code)
{
    switch (code) {
    case err::None:
        return QString();
    case err::FileNotFound:
        return QStringLiteral("File Not Found");
    case err::PathNotFound:
        return QStringLiteral("Path Not Found");
    case err::AccessDenied:
        return QStringLiteral("Access Denied");
    case err::EntryNotFound:
        return QStringLiteral("Entry Not Found");
    case err::FileLocked:
        return QStringLiteral("File Is Already Locked");
    case err::RecordNotAvailable:
        return QStringLiteral("Record Not Available");
    case err::KeysInvalid:
        return QStringLiteral("Key File Must Be Rebuilt");
    case err::InvalidRecordDeclaration:
        return QStringLiteral("Invalid Record Declaration");
    case err::FileAlreadyOpen:
        return QStringLiteral("File Already Open");
    case err::FileSystemError:
        return QStringLiteral("File System Error");
    default:
        return QStringLiteral("Unknown Error");
    }
}

Status Status::error(int code)
{
    Status s;
    s.code = code;
    s.text = runtimeErrorText(code);
    return s;
}

Status Status::fileSystem(int osCode, const QString& osText)
{
    Status s = error(err::FileSystemError);
    s.osCode = osCode;
    s.osText = osText;
    return s;
}

namespace {
const QString ForeignObjectsText = QStringLiteral("Holds Objects Panelry Does Not Make");
} // namespace

Status Status::foreignObjects()
{
    Status s = error(err::InvalidRecordDeclaration);
    s.text = ForeignObjectsText;
    return s;
}

bool Status::isForeignObjects() const
{
    // The code alone is not enough, since error() gives the same 47 with the table text; the text
    // must stay as foreignObjects() set it.
    return code == err::InvalidRecordDeclaration && text == ForeignObjectsText;
}

Status Status::changedOutside(Cause cause)
{
    struct Said {
        Cause cause;
        int osCode;
        const char* text;
    };
    static constexpr Said Texts[] = {
        { Cause::Gone, ENOENT, "The file was deleted or renamed by another program" },
        { Cause::Replaced, ESTALE,
            "The file was deleted or renamed by another program, and another file now has its name" },
        { Cause::Damaged, EILSEQ, "The file is damaged: it was truncated or overwritten" },
        { Cause::FolderReadOnly, EROFS, "The disk is read-only, or the folder of the file is read-only" },
    };
    for (const Said& said : Texts) {
        if (said.cause != cause)
            continue;
        Status s = fileSystem(said.osCode, QString::fromLatin1(said.text));
        // Code that reads text instead of calling describe() gets the specific wording too. The
        // code stays 90, and the errno constant is in osCode while sysErrno stays 0.
        s.text = s.osText;
        s.cause = cause;
        return s;
    }
    // Unknown has no entry in the table, so it ends as a plain 90 with its cause still Unknown.
    return error(err::FileSystemError);
}

Status Status::fromErrno(int errnoValue)
{
    Status s;
    switch (errnoValue) {
    case 0:
        return success();
    case ENOENT:
        s = error(err::FileNotFound);
        break;
    case EACCES:
    case EPERM:
    // A read-only file system counts as access denied; the sysErrno set below still tells it from
    // a missing permission.
    case EROFS:
        s = error(err::AccessDenied);
        break;
    default:
        s = fileSystem(errnoValue, QString::fromLocal8Bit(std::strerror(errnoValue)));
        break;
    }
    s.sysErrno = errnoValue;
    return s;
}

namespace {
QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}
} // namespace

QString Status::describe() const
{
    // With an empty osText the table text is used instead, giving File System Error (90) and not a
    // bare number.
    if (code == err::FileSystemError && !osText.isEmpty())
        return QStringLiteral("%1 (%2)").arg(withoutTrailingBlanks(osText)).arg(osCode);
    return QStringLiteral("%1 (%2)").arg(withoutTrailingBlanks(text)).arg(code);
}

} // namespace panelry
