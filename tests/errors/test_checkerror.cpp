// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/checkerror.h"
#include "support/scripteddesktop.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace panelry;
using panelry::test::ScriptedDesktop;

// CheckError decides for itself whether there is anything to show: for a success it puts up no
// box, so the desktop records no message.
TEST(CheckError, SilentAfterSuccess)
{
    ScriptedDesktop desktop;
    CheckError(desktop, Status::success(), "Can't Add Comic");
    EXPECT_TRUE(desktop.messages.empty());
}

TEST(CheckError, FailureShowsTenSpacesAndTheRuntimesText)
{
    struct Case {
        Status status;
        const char* caption;
        const char* text;
    };
    // The ten leading spaces are part of the box text and are compared literally. The last status
    // carries a code and a system text, yet only the general error text is expected; the longer
    // texts of the next test come from Status::fromErrno or from osText set by hand.
    const Case cases[] = {
        { Status::error(err::EntryNotFound), "Can't Get Element", "          Entry Not Found" },
        { Status::error(err::FileLocked), "Can't Select Panelry", "          File Is Already Locked" },
        { Status::fileSystem(28, "No space left on device"), "Can't Add Saved Record", "          File System Error" },
    };
    for (const Case& c : cases) {
        // A new desktop for each case, so that the count of one below covers this case alone.
        ScriptedDesktop desktop;
        CheckError(desktop, c.status, c.caption);
        // This check has to be fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(desktop.messages.size(), 1u);
        const MessageRequest& box = desktop.messages.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        EXPECT_EQ(box.buttons, button::Ok);
    }
}

// "File System Error" alone told a user with a full disk nothing: a fault of the
// disk adds the system's reason and what to do; a path that is no file says what
// it is.
TEST(CheckError, AFaultOfTheDiskSaysWhyAndWhatToDo)
{
    // osText is a lower-case phrase without a full stop; the expected box shows it after a blank
    // line, capitalised and closed with a full stop.
    Status notAFile = Status::error(err::InvalidRecordDeclaration);
    notAFile.osText = QStringLiteral("it is a named pipe (FIFO), not a file");
    // EROFS comes out as Access Denied but keeps its own reason and advice, while ENOENT gets
    // nothing added.
    const struct {
        Status status;
        const char* text;
    } cases[] = {
        { Status::fromErrno(ENOSPC),
            "          File System Error\n\nNo space left on device. The disk is full: free some space on it, then try "
            "again." },
        { Status::fromErrno(EROFS),
            "          Access Denied\n\nRead-only file system. The disk can only be read: copy the file to a disk "
            "you can write to and open it from there." },
        { Status::fromErrno(EIO),
            "          File System Error\n\nInput/output error. The disk could not be read or written: check the "
            "disk and its connection, then try again." },
        { notAFile, "          Invalid Record Declaration\n\nIt is a named pipe (FIFO), not a file." },
        { Status::fromErrno(ENOENT), "          File Not Found" },
    };
    for (const auto& c : cases) {
        ScriptedDesktop desktop;
        CheckError(desktop, c.status, "Can't Save Panelry");
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages.front().text.toStdString(), c.text);
    }
}
