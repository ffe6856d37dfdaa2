// SPDX-License-Identifier: GPL-3.0-or-later
#include "errors/standardwarning.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

using namespace panelry;
using panelry::test::ScriptedDesktop;

namespace {

// Runs StandardWarning against a ScriptedDesktop, which records the message boxes and supplies the
// answers, so no real window is needed. A table of expected boxes drives one loop with a fixed
// error 2 status. The loop tells two endings apart: a returned button, or a ProgramHalted
// exception that follows a second box. Separate tests cover the answer No, the list of ids, the
// formatting of error texts and file names, and an id outside the table.
struct WarningCase {
    int id;
    const char* file;
    const char* caption;
    MessageIcon icon;
    int buttons;
    int defaultButton;
    const char* text; // for error 2 "File Not Found (2)"
    const char* haltText; // nullptr: returns
};

// Row 2 carries a halt text although the loop expects it to return: with no answer queued the
// desktop presses Yes, and the halt after No has a test of its own. Row 36 has an empty file name
// because its text mentions none.
const WarningCase Cases[] = {
    { 1, "/data/My Comics.pnl", "Invalid File", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) accessing /data/My Comics.pnl.  Press OK to end this application.",
        "Invalid File!" },
    { 2, "/data/My Comics.pnl", "Invalid Key", MessageIcon::Question, button::Yes | button::No, button::Yes,
        "/data/My Comics.pnl key file is invalid.  Do you want to rebuild the key?", "Invalid Key!" },
    { 3, "/data/My Comics.pnl", "Key Rebuild Error", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) repairing key for /data/My Comics.pnl.  Press OK to end this application.",
        "Error Rebuilding Key!" },
    { 4, "/data/My Comics.pnl", "File Creation Error", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) creating /data/My Comics.pnl.  Press OK to end this application.",
        "File Creation Error!" },
    { 5, "/data/My Comics.pnl", "File Creation Error", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) opening created file:/data/My Comics.pnl.  Press OK to end this application.",
        "File Creation Error!" },
    { 30, "/data/My Comics.pnl", "File Access Error", MessageIcon::Warning, button::Ok, button::Ok,
        "File (/data/My Comics.pnl) could not be opened.  Error: File Not Found (2).", nullptr },
    { 35, "Reelkeep", "Record Retrieval Error", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) attempting to access a record from the Reelkeep file.  "
        "Returning to previous window.",
        nullptr },
    { 36, "", "View Open Error", MessageIcon::Warning, button::Ok, button::Ok,
        "Error: (File Not Found (2)) attempting to open the current VIEW. Filter and Range Limits ignored.", nullptr },
};

} // namespace

TEST(StandardWarning, EveryWarningShowsItsBoxAndEndsAsItsRowSays)
{
    for (const WarningCase& c : Cases) {
        SCOPED_TRACE(c.id);
        ScriptedDesktop desktop;
        // Starts at -1, which differs from the 0 returned for an unknown id, so a result that was
        // not assigned stands out.
        int result = -1;
        bool halted = false;
        QString haltText;
        try {
            result = StandardWarning(desktop, c.id, Status::error(err::FileNotFound), QString::fromUtf8(c.file));
        } catch (const ProgramHalted& h) {
            // The text is copied out because the exception object ends with this handler, while
            // the checks come after it.
            halted = true;
            haltText = h.text;
        }
        // Must be an ASSERT: front() on an empty list is undefined.
        ASSERT_GE(desktop.messages.size(), 1u);
        const MessageRequest& box = desktop.messages.front();
        EXPECT_EQ(box.text, QString::fromUtf8(c.text));
        EXPECT_EQ(box.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
        // InvalidKey is excluded by id because its row has a halt text but the default answer Yes
        // makes it return.
        if (c.haltText && c.id != warning::InvalidKey) {
            EXPECT_TRUE(halted);
            EXPECT_EQ(haltText, QString::fromUtf8(c.haltText));
            // A halt shows two boxes, the warning itself and then one captioned "Halt"; back()
            // below relies on that order.
            ASSERT_EQ(desktop.messages.size(), 2u);
            EXPECT_EQ(desktop.messages.back().caption, "Halt");
        } else {
            // The default answer: OK for the one-button boxes, Yes for the question.
            EXPECT_FALSE(halted);
            EXPECT_EQ(result, c.defaultButton);
            EXPECT_EQ(desktop.messages.size(), 1u);
        }
    }
}

TEST(StandardWarning, TheTableHoldsExactlyTheProgramsWarnings)
{
    std::vector<int> ids;
    for (const WarningDef& def : warningTable())
        ids.push_back(def.id);
    // Comparing whole vectors also catches a changed order, a duplicate or an extra id, so a new
    // warning must be added here as well as to Cases.
    EXPECT_EQ(ids, (std::vector<int> { 1, 2, 3, 4, 5, 30, 35, 36 }));
}

TEST(StandardWarning, InvalidKeyAnsweredNoStopsTheProgram)
{
    ScriptedDesktop desktop;
    // Overrides the default Yes, which would let the call return.
    desktop.messageAnswers = { button::No };
    try {
        (void)StandardWarning(desktop, warning::InvalidKey, Status::error(err::KeysInvalid), "a.pnl");
        FAIL() << "No must stop the program";
    } catch (const ProgramHalted& h) {
        EXPECT_EQ(h.text, "Invalid Key!");
    }
}

TEST(StandardWarning, FileAccessErrorReturnsThePressedButton)
{
    ScriptedDesktop desktop;
    // No answer is queued, so the OK comes from the box's default button.
    EXPECT_EQ(
        StandardWarning(desktop, warning::FileAccessError, Status::error(err::AccessDenied), "a.pnl"), button::Ok);
}

TEST(StandardWarning, ErrorTextForms)
{
    struct Case {
        Status status;
        const char* expected;
    };
    Status padded = Status::error(err::KeysInvalid);
    // Trailing blanks must go before the code is appended; otherwise the gap would show up inside
    // "Key File Must Be Rebuilt (46)".
    padded.text += "      ";
    const Case cases[] = {
        { Status::error(err::FileNotFound), "File Not Found (2)" },
        { Status::error(err::AccessDenied), "Access Denied (5)" },
        { padded, "Key File Must Be Rebuilt (46)" },
        // A file-system error shows the operating system's own text and code.
        { Status::fileSystem(28, "No space left on device"), "No space left on device (28)" },
        { Status::error(err::FileSystemError), "File System Error (90)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(warningErrorText(c.status), QString::fromUtf8(c.expected));

    const QString longText(200, QLatin1Char('x'));
    // With " (1)" appended, the 200 characters would make 204; the finished text is cut to 150.
    EXPECT_EQ(warningErrorText(Status::fileSystem(1, longText)).size(), 150);
}

TEST(StandardWarning, FileNameIsTrimmedAndNeverReadAsPlaceholders)
{
    ScriptedDesktop desktop;
    (void)StandardWarning(desktop, warning::FileAccessError, Status::error(err::FileLocked), "odd {error} name.pnl   ");
    // The name contains a placeholder on purpose. If the error were filled in after the name, the
    // box would read "odd File Is Already Locked (32) name.pnl". The three trailing blanks are
    // dropped as well.
    EXPECT_EQ(desktop.lastMessage()->text,
        "File (odd {error} name.pnl) could not be opened.  Error: File Is Already Locked (32).");
}

TEST(StandardWarning, UnknownIdShowsNothing)
{
    ScriptedDesktop desktop;
    // Returns 0 instead of a button and does not halt, so a caller can tell that no box was shown.
    EXPECT_EQ(StandardWarning(desktop, 99, Status::error(err::FileNotFound), "a.pnl"), 0);
    EXPECT_TRUE(desktop.messages.empty());
}
