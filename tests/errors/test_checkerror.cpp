// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/checkerror.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

using namespace panelry;
using panelry::test::ScriptedDesktop;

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
    const Case cases[] = {
        { Status::error(err::EntryNotFound), "Can't Get Element", "          Entry Not Found" },
        { Status::error(err::FileLocked), "Can't Select Panelry", "          File Is Already Locked" },
        { Status::fileSystem(28, "No space left on device"), "Can't Add Saved Record", "          File System Error" },
    };
    for (const Case& c : cases) {
        ScriptedDesktop desktop;
        CheckError(desktop, c.status, c.caption);
        ASSERT_EQ(desktop.messages.size(), 1u);
        const MessageRequest& box = desktop.messages.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        EXPECT_EQ(box.buttons, button::Ok);
    }
}
