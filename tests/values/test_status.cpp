// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/status.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace panelry;

// Checks how Status carries an error code with its text and how describe() words the two together.
// Runtime codes have fixed texts, while a file system error also keeps the system's own code and
// text. fromErrno() turns errno values into one sort or the other, and 0 into success.
TEST(Status, RuntimeTextsOfTheCodesTheProgramTests)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {err::FileNotFound, "File Not Found"},
        {err::AccessDenied, "Access Denied"},
        {err::EntryNotFound, "Entry Not Found"},
        {err::FileLocked, "File Is Already Locked"},
        {err::RecordNotAvailable, "Record Not Available"},
        {err::KeysInvalid, "Key File Must Be Rebuilt"},
        {err::InvalidRecordDeclaration, "Invalid Record Declaration"},
        {err::FileAlreadyOpen, "File Already Open"},
        {err::FileSystemError, "File System Error"},
    };
    for (const auto& c : cases) {
        const Status s = Status::error(c.code);
        EXPECT_EQ(s.text, QString::fromLatin1(c.text)) << c.code;
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(s.describe(), QStringLiteral("%1 (%2)").arg(QString::fromLatin1(c.text)).arg(c.code));
    }
    EXPECT_TRUE(Status::success().ok());
    EXPECT_TRUE(runtimeErrorText(err::None).isEmpty());
}

// For a file system error describe() gives the system's text and code in place of the runtime
// ones. Trailing spaces go before the code in brackets is added.
TEST(Status, FileSystemErrorDescribesItselfWithTheOsCodeAndText)
{
    const Status s = Status::fileSystem(28, QStringLiteral("No space left on device  "));
    EXPECT_EQ(s.code, err::FileSystemError);
    EXPECT_EQ(s.text, QStringLiteral("File System Error"));
    EXPECT_EQ(s.describe(), QStringLiteral("No space left on device (28)"));
}

TEST(Status, FromErrnoMapsToTheRuntimeCodes)
{
    EXPECT_TRUE(Status::fromErrno(0).ok());
    EXPECT_EQ(Status::fromErrno(ENOENT).code, err::FileNotFound);
    EXPECT_EQ(Status::fromErrno(EACCES).code, err::AccessDenied);
    EXPECT_EQ(Status::fromErrno(EPERM).code, err::AccessDenied);
    // ENOSPC is not mapped to a runtime code of its own, so it becomes the general file system
    // error, with the errno kept in osCode.
    const Status other = Status::fromErrno(ENOSPC);
    EXPECT_EQ(other.code, err::FileSystemError);
    EXPECT_EQ(other.osCode, ENOSPC);
    EXPECT_FALSE(other.osText.isEmpty());
}
