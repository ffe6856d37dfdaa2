// SPDX-License-Identifier: GPL-3.0-or-later
// Moving away from the entry the fields show: an untouched new entry or copy
// goes, typing is kept once the command goes ahead and never by one the user
// cancels, a command after which nothing could be undone asks first, a picture
// leaves a new entry new, and the menu's keys act from the fields.
#include "mainwin/mainwindow.h"
#include "reportflow.h"
#include "userdriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QSignalSpy>

using namespace panelry;
using namespace panelry::test;

namespace {

// Serves both as the name of the edit field on the form and as the column name passed to
// FileRecord::value().
const QString Title = QStringLiteral("Title");

// A way of moving away from the shown entry, as the user takes it.
struct Way {
    // Becomes the suffix of the generated test name through nameOf(), so it must be letters and
    // digits without spaces, and unique within its list, or GoogleTest refuses it.
    const char* name;
    std::function<void(UserDriver&)> go;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Way;
// without it a failing case would print its parameter as raw bytes.
void PrintTo(const Way& way, std::ostream* out)
{
    *out << way.name;
}

std::string nameOf(const ::testing::TestParamInfo<Way>& info)
{
    return info.param.name;
}

class Leaving : public UserTest {
protected:
    // Leaves Alpha on row 0 as the shown entry and Beta on row 1 as the place to go. Only Beta is
    // filed under Horror, so that tab does not hold the entry being left. The record count is
    // taken last: whatever starting up does to the file is already in the baseline.
    void startTwo()
    {
        user.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "Horror" } });
        user.start();
        user.clickRow(0);
        recordsBefore = user.fileRecords().size();
    }
    // Pass the number of messages counted before the action; the result then holds just the texts
    // raised since, and is empty when nothing new was said.
    QStringList messageTexts(size_t from)
    {
        QStringList texts;
        for (size_t i = from; i < user.desktop().messages.size(); ++i)
            texts << user.desktop().messages[i].text;
        return texts;
    }
    size_t recordsBefore = 0;
};

// The preview of a completed run, left by its Exit button.
void leavePreview(WindowAnswers& answers)
{
    // Callers set this up before they choose the report, since the windows to be answered appear
    // while that command runs. The page range comes first, then the preview.
    answers.allPages().then([](QWidget* w) { return isWindowNamed(w, "ReportPreview"); },
        [](QWidget* w) { UserDriver::clickWidget(w->findChild<QAbstractButton*>(QStringLiteral("ExitButton"))); });
}

} // namespace

// --- an untouched copy or new entry ------------------------------------------------

namespace {

class UntouchedCopy : public Leaving, public ::testing::WithParamInterface<Way> {};

// The lambdas run later, inside the test body, on a driver that startTwo() has already started and
// on which a copy has just been made.
const std::vector<Way>& awayWithoutTyping()
{
    static const std::vector<Way> ways = {
        { "AnotherTab", [](UserDriver& u) { u.clickTab(QStringLiteral("Horror")); } },
        { "TheSameTab", [](UserDriver& u) { u.clickTab(QStringLiteral("ALL")); } },
        { "Letter", [](UserDriver& u) { u.click(QStringLiteral("B")); } },
        { "AnotherRow", [](UserDriver& u) { u.clickRow(1); } },
        { "SortByPublisher", [](UserDriver& u) { u.click(QStringLiteral("ListByStars")); } },
        { "Find",
            [](UserDriver& u) {
                // The answer is arranged before the click, because the dialog opens during the
                // click and needs someone to close it.
                UserDriver::answerFind(QStringLiteral("Beta"));
                u.click(QStringLiteral("Find"));
            } },
        { "Report",
            [](UserDriver& u) {
                // Declared ahead of the command so that it is still alive to answer the report's
                // windows while chooseMenu() runs.
                WindowAnswers answers;
                leavePreview(answers);
                u.chooseMenu(QStringLiteral("PrintTitleList"));
            } },
    };
    return ways;
}

} // namespace

// Three rows prove that the copy was there before the user moves away; otherwise a Duplicate that
// did nothing would pass. Messages are counted after it, so the last check covers the move alone.
TEST_P(UntouchedCopy, LeavesNothingBehind)
{
    startTwo();
    user.click(QStringLiteral("Duplicate"));
    ASSERT_EQ(user.rows().size(), 3);
    const size_t messages = user.desktop().messages.size();
    GetParam().go(user);

    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
    // The live titles alone would not reveal a copy that is no longer live but still stored, hence
    // the comparison of the record count as well.
    EXPECT_EQ(user.fileRecords().size(), recordsBefore) << "the copy stayed in the file";
    // A null QString compares equal to an empty one, so this looks for a blank line, which is how
    // an untitled new entry appears in the list.
    EXPECT_FALSE(user.rows().contains(QString())) << user.rows().join(" / ").toStdString();
    EXPECT_EQ(user.total(), "2");
    EXPECT_EQ(messageTexts(messages), QStringList()) << "nothing was typed: nothing to ask";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, UntouchedCopy, ::testing::ValuesIn(awayWithoutTyping()), nameOf);

TEST_F(Leaving, AnUntouchedCopyGivesWayToTheNewEntry)
{
    startTwo();
    user.click(QStringLiteral("Duplicate"));
    user.press(QKeySequence(QStringLiteral("Ctrl+N")));

    // Had the copy stayed beside the new entry, the count would be two above the baseline.
    EXPECT_EQ(user.fileRecords().size(), recordsBefore + 1) << "the new entry, and the copy no more";
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)", "" }));
    EXPECT_EQ(user.field(Title), "");
}

TEST_F(Leaving, ANewEntryGivenATitleIsKeptByTheRowClicked)
{
    startTwo();
    user.click(QStringLiteral("New"));
    // No field is named here: the typing goes wherever New has put the focus, which must be Title
    // for Gamma to become the title.
    user.type(QStringLiteral("Gamma"));
    // Gamma sorts after Beta, so saving it does not shift row 1: the highlight has to end on the
    // row clicked and not on the entry just saved.
    user.clickRow(1);

    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta", "Gamma" }));
    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)", "Gamma ()" }));
    EXPECT_EQ(user.highlightedLine(), "Beta (Pub)");
}

// --- a command the user cancels -----------------------------------------------------

namespace {

class CancelledCommand : public Leaving, public ::testing::WithParamInterface<Way> {};

// The ways through a file dialog queue no file answer, which the test desktop treats as a
// cancelled dialog. Those that lead to the save question queue button::Cancel instead, and the two
// Find ways dismiss the dialog itself.
const std::vector<Way>& cancelledCommands()
{
    static const std::vector<Way> ways = {
        { "FindEscape",
            [](UserDriver& u) {
                UserDriver::whenDialogOpens([](QDialog&) { UserDriver::press(Qt::Key_Escape); });
                u.click(QStringLiteral("Find"));
            } },
        { "FindCancel",
            [](UserDriver& u) {
                UserDriver::answerFind(QStringLiteral("Beta"), false, true);
                u.press(QKeySequence(QStringLiteral("Ctrl+F")));
            } },
        { "OpenFile", [](UserDriver& u) { u.chooseMenu(QStringLiteral("FileOpen")); } },
        { "NewFile", [](UserDriver& u) { u.chooseMenu(QStringLiteral("FileNew")); } },
        { "SaveAs", [](UserDriver& u) { u.chooseMenu(QStringLiteral("FileSaveAs")); } },
        { "ToCsv", [](UserDriver& u) { u.chooseMenu(QStringLiteral("ConvertToCSV")); } },
        { "FromCsv", [](UserDriver& u) { u.chooseMenu(QStringLiteral("ConvertFromCSV")); } },
        { "ReportQuestionCancelled",
            [](UserDriver& u) {
                u.desktop().messageAnswers.push_back(button::Cancel);
                u.chooseMenu(QStringLiteral("JustTitleReport"));
            } },
        { "CustomReportQuestionCancelled",
            [](UserDriver& u) {
                u.desktop().messageAnswers.push_back(button::Cancel);
                u.chooseMenu(QStringLiteral("CustomReport"));
            } },
        { "SortQuestionCancelled",
            [](UserDriver& u) {
                u.desktop().messageAnswers.push_back(button::Cancel);
                u.click(QStringLiteral("ListByStars"));
            } },
        { "ExitQuestionCancelled",
            [](UserDriver& u) {
                u.desktop().messageAnswers.push_back(button::Cancel);
                u.press(QKeySequence(QStringLiteral("Ctrl+Q")));
            } },
    };
    return ways;
}

} // namespace

TEST_P(CancelledCommand, LeavesTheFileAndTheFieldsAsTheyWere)
{
    startTwo();
    user.typeInto(Title, QStringLiteral("Zebra"));
    // Leaving the program is announced by this signal, so the test can go on after an exit
    // command. The spy must exist before the command runs, or an emission would be missed.
    QSignalSpy exits(&user.window(), &MainWindow::exitRequested);
    GetParam().go(user);

    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
    EXPECT_EQ(user.fileRecords().size(), recordsBefore);
    EXPECT_EQ(user.field(Title), "Zebra");
    // The list line still has the saved title while the field has the typed one: nothing has been
    // written yet.
    EXPECT_EQ(user.highlightedLine(), "Alpha (Pub)");
    EXPECT_EQ(exits.count(), 0);
    // The typing is still the entry's: the next row clicked keeps it.
    user.clickRow(1);
    EXPECT_EQ(user.liveTitles(), (QStringList { "Beta", "Zebra" }));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CancelledCommand, ::testing::ValuesIn(cancelledCommands()), nameOf);

TEST_F(Leaving, AReportWhosePageRangeIsCancelledLeavesTheUndoListAsItWas)
{
    startTwo();
    user.typeInto(Title, QStringLiteral("Zebra"));
    user.click(QStringLiteral("Save"));
    user.clickRow(1);
    // A second change, not yet saved, makes the report ask. Its answer Yes puts a second save on
    // the undo list, on top of that of Zebra.
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Mint"));
    UserDriver::answerCancel(); // the page range
    user.chooseMenu(QStringLiteral("JustTitleReport"), UserDriver::Via::Keys); // the save question: its default, Yes

    EXPECT_EQ(user.field(QStringLiteral("Condition")), "Mint");
    // A report that runs to its end would leave Undo disabled. Cancelled at the page range, it
    // must keep both saves, and two presses of Ctrl+U lead back to Alpha and Beta.
    ASSERT_TRUE(user.isEnabled(QStringLiteral("Undo")));
    user.press(QKeySequence(QStringLiteral("Ctrl+U"))); // the save of Mint
    user.press(QKeySequence(QStringLiteral("Ctrl+U"))); // the save of Zebra
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
}

// --- the question before a command after which nothing could be undone ---------------

namespace {

// One answer to the save question with the state expected afterwards. titleShown is checked by the
// report test only; commandRan tells the report test whether to expect a preview and the sort test
// whether the order button ends up checked.
struct Answer {
    const char* name;
    int button;
    QStringList liveTitles;
    QString titleShown;
    bool commandRan;
};

void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << answer.name;
}

class SaveQuestion : public Leaving, public ::testing::WithParamInterface<Answer> {};

} // namespace

TEST_P(SaveQuestion, BeforeAReportIsAnsweredAsTheUserChooses)
{
    const Answer& answer = GetParam();
    startTwo();
    user.typeInto(Title, QStringLiteral("Zebra"));
    user.desktop().messageAnswers.push_back(answer.button);
    const size_t messages = user.desktop().messages.size();
    // Armed only when the report is expected to run: after Cancel no preview opens, and the
    // prepared answers would wait for windows that never come.
    std::optional<WindowAnswers> run;
    if (answer.commandRan) {
        run.emplace();
        leavePreview(*run);
    }
    user.chooseMenu(QStringLiteral("PrintTitleList"));

    // An ASSERT, because the next line indexes the message list at this position. The question
    // names the title as typed, Zebra, not the saved Alpha.
    ASSERT_EQ(messageTexts(messages), QStringList { "Save the changes to Zebra?" });
    const MessageRequest& asked = user.desktop().messages[messages];
    EXPECT_EQ(asked.buttons, button::Yes | button::No | button::Cancel);
    EXPECT_EQ(user.liveTitles(), answer.liveTitles);
    EXPECT_EQ(user.field(Title), answer.titleShown);
    if (run) {
        EXPECT_TRUE(run->done());
    }
}

TEST_P(SaveQuestion, BeforeSortByPublisherIsAnsweredAsTheUserChooses)
{
    const Answer& answer = GetParam();
    startTwo();
    user.typeInto(Title, QStringLiteral("Zebra"));
    user.desktop().messageAnswers.push_back(answer.button);
    const size_t messages = user.desktop().messages.size();
    user.click(QStringLiteral("ListByStars"));

    EXPECT_EQ(messageTexts(messages), QStringList { "Save the changes to Zebra?" });
    EXPECT_EQ(user.liveTitles(), answer.liveTitles);
    EXPECT_EQ(user.isEnabled(QStringLiteral("Undo")), false) << "the file was purged or nothing was saved";
    auto* order = user.window().findChild<QAbstractButton*>(QStringLiteral("ListByStars"));
    ASSERT_NE(order, nullptr);
    // A checkable button toggles on the click itself, so after Cancel it has to be put back to
    // unchecked to match the order the list still has.
    EXPECT_EQ(order->isChecked(), answer.commandRan);
}

// Yes turns Alpha into Zebra, which sorts last, so Beta is first and is shown. No drops the
// typing, and Alpha is first again. Cancel leaves the file alone while the field still reads
// Zebra.
INSTANTIATE_TEST_SUITE_P(EveryAnswer, SaveQuestion,
    ::testing::Values(Answer { "Yes", button::Yes, { "Beta", "Zebra" }, "Beta", true },
        Answer { "No", button::No, { "Alpha", "Beta" }, "Alpha", true },
        Answer { "Cancel", button::Cancel, { "Alpha", "Beta" }, "Zebra", false }),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(Leaving, ExitAsksAboutTypingAndGoesWhenAnswered)
{
    startTwo();
    user.typeInto(Title, QStringLiteral("Zebra"));
    QSignalSpy exits(&user.window(), &MainWindow::exitRequested);
    user.desktop().messageAnswers.push_back(button::Yes);
    user.chooseMenu(QStringLiteral("FileExit"));

    EXPECT_EQ(exits.count(), 1);
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_EQ(user.lastMessage()->text, "Save the changes to Zebra?");
    EXPECT_EQ(user.liveTitles(), (QStringList { "Beta", "Zebra" }));
}

// --- a picture for a new entry -------------------------------------------------------

TEST_F(Leaving, APictureChosenForANewEntryLeavesOneEntry)
{
    startTwo();
    const QString picture = user.path(QStringLiteral("cover.png"));
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::darkBlue);
    ASSERT_TRUE(cover.save(picture));

    user.click(QStringLiteral("New"));
    user.type(QStringLiteral("Heron"));
    // Queued before the button is clicked; with no answer waiting, the file dialog would count as
    // cancelled and no picture would be set.
    user.desktop().fileAnswers.push_back(picture);
    user.click(QStringLiteral("AddButton"));
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" })) << "a new entry stays new until SAVE";
    EXPECT_TRUE(user.isEnabled(QStringLiteral("Save")));
    // Typing once more after the picture shows that the entry is still open for editing, and that
    // one Save writes title, picture and condition together.
    user.typeInto(QStringLiteral("Condition"), QStringLiteral("Fine"));
    user.click(QStringLiteral("Save"));

    EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)", "Heron ()" }));
    EXPECT_EQ(user.total(), "3");
    const auto live = user.liveRecords();
    ASSERT_EQ(live.size(), 3u);
    // The loop would pass without checking anything if Heron were absent; the rows compared above
    // rule that out.
    for (const FileRecord& r : live)
        if (r.value(Title) == "Heron") {
            EXPECT_EQ(r.value(QStringLiteral("GraphicFile")), picture);
            EXPECT_EQ(r.value(QStringLiteral("Condition")), "Fine");
        }
    // One save to undo: no version with the title and the picture is left.
    user.click(QStringLiteral("Undo"));
    for (const FileRecord& r : user.liveRecords())
        EXPECT_NE(r.value(Title), "Heron");
}

// --- the menu's keys in the fields ---------------------------------------------------

TEST_F(Leaving, CtrlUInAFieldUndoesTheSave)
{
    startTwo();
    // Each round undoes its own save, so the second field starts from the same Alpha entry as the
    // first.
    for (const QString& field : { Title, QStringLiteral("Artist") }) {
        SCOPED_TRACE(field.toStdString());
        user.typeInto(field, QStringLiteral("Zed"));
        user.press(QKeySequence(QStringLiteral("Ctrl+S")));
        // Without the focus in the field, Ctrl+U would only prove that the shortcut works
        // elsewhere. A text field can claim an editing key before the window's shortcuts get it.
        ASSERT_EQ(user.focusedName(), field);
        user.press(QKeySequence(QStringLiteral("Ctrl+U")));
        EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
        // The second value given to writeCatalog() is the artist, so undoing the change to Artist
        // brings back Pub.
        EXPECT_EQ(user.field(field), field == Title ? "Alpha" : "Pub");
    }
}

TEST_F(Leaving, TheMenuKeysThatOpenADialogActFromTheFieldsAndLeaveTheirTextAlone)
{
    startTwo();
    const char* const dialogs[] = { "FileNew", "FileOpen", "FileSaveAs", "EntryFind", "GraphicNew", "HelpContents" };
    for (const char* name : dialogs) {
        QAction* action = user.window().findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // Pressing an empty sequence would test nothing, so a command that has lost its key fails
        // here by name.
        ASSERT_FALSE(action->shortcut().isEmpty()) << name;
        for (const QString& field : { Title, QStringLiteral("Category"), QStringLiteral("Condition") }) {
            SCOPED_TRACE(std::string(name) + " in " + field.toStdString());
            user.typeInto(field, QStringLiteral("Kept"));
            user.press(Qt::Key_Left); // the cursor in the text, nothing selected
            QSignalSpy triggered(action, &QAction::triggered);
            // Find opens a real dialog and needs someone to dismiss it; the other commands go
            // through the test desktop, which answers for them.
            if (QLatin1String(name) == QLatin1String("EntryFind"))
                UserDriver::answerFind(QStringLiteral("Beta"), false, true);
            user.press(action->shortcut()); // the file dialogs are cancelled
            EXPECT_EQ(triggered.count(), 1);
            EXPECT_EQ(user.field(field), "Kept");
            EXPECT_EQ(user.focusedName(), field);
        }
    }
    // One F1 for each of the three fields; the other five commands add nothing here.
    EXPECT_EQ(user.desktop().help.size(), 3u) << "F1 opened the manual from each field";
    EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha", "Beta" }));
}

TEST_F(Leaving, TheEntryCommandsKeysActFromTheFields)
{
    const struct {
        const char* key;
        QStringList liveTitles;
        int rows;
    } cases[] = {
        { "Ctrl+N", { "Beta", "Kept" }, 3 }, // the typing saved, a new entry's blank row
        { "Ctrl+M", { "Alpha", "Beta" }, 3 }, // a copy of what was typed
        { "Ctrl+D", { "Beta" }, 1 },
        { "Ctrl+S", { "Beta", "Kept" }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh driver for each key, since a save or a deletion would change what the next case
        // starts from.
        UserDriver one;
        one.writeCatalog({ { "Alpha", "Pub", "" }, { "Beta", "Pub", "Horror" } });
        one.start();
        one.clickRow(0);
        one.typeInto(QStringLiteral("Condition"), QStringLiteral("Kept"));
        // Title is typed last so that the key is pressed with the focus there, while Condition
        // already holds an unsaved change too.
        one.typeInto(Title, QStringLiteral("Kept"));
        one.press(Qt::Key_Left);
        one.press(QKeySequence(QString::fromLatin1(c.key)));
        // A new entry or copy has a row but is not yet a live title, so Ctrl+N and Ctrl+M give 3
        // rows against 2 titles.
        EXPECT_EQ(one.liveTitles(), c.liveTitles);
        EXPECT_EQ(one.rows().size(), c.rows);
    }
}

// --- Find's previous search ----------------------------------------------------------

TEST_F(Leaving, FindShowsThePreviousSearchSelectedSoTypingReplacesIt)
{
    startTwo();
    UserDriver::answerFind(QStringLiteral("Alp"));
    user.click(QStringLiteral("Find"));
    ASSERT_EQ(user.tabs().last(), "Has \"Alp\"");

    QString shown;
    // The dialog is handled by hand and its field is not cleared or clicked first: if the old text
    // were not selected, Beta would be added to Alp instead of replacing it.
    UserDriver::whenDialogOpens([&shown](QDialog& dialog) {
        shown = dialog.findChild<QLineEdit*>(QStringLiteral("FindString"))->text();
        UserDriver::type(QStringLiteral("Beta"));
        UserDriver::clickButton(dialog, QStringLiteral("OK"));
    });
    user.click(QStringLiteral("Find"));

    EXPECT_EQ(shown, "Alp");
    EXPECT_EQ(user.tabs().last(), "Has \"Beta\"");
    EXPECT_EQ(user.rows(), QStringList { "Beta (Pub)" });
}

// --- without a catalogue ---------------------------------------------------------------

TEST_F(UserTest, WithoutACatalogueTheTitleAndTheFormSaySoAndCommandsTellWhy)
{
    // The catalogue used last, refused at start.
    QFile refused(user.catalogPath());
    // The file exists but holds plain text, so it is found and then refused, which is a different
    // case from a missing file.
    ASSERT_TRUE(refused.open(QIODevice::WriteOnly));
    refused.write("not a catalogue at all");
    refused.close();
    user.desktop().messageAnswers.push_back(button::Ok); // why it was refused
    user.start();

    EXPECT_TRUE(user.window().windowTitle().contains(QStringLiteral("No Catalogue Open")))
        << user.window().windowTitle().toStdString();
    EXPECT_FALSE(user.isEnabled(Title));
    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        { "Save", [this] { user.press(QKeySequence(QStringLiteral("Ctrl+S"))); } },
        { "Find", [this] { user.click(QStringLiteral("Find")); } },
        { "Report", [this] { user.chooseMenu(QStringLiteral("JustTitleReport")); } },
        { "Labels", [this] { user.chooseMenu(QStringLiteral("Avery5160")); } },
        { "SaveAs", [this] { user.chooseMenu(QStringLiteral("FileSaveAs")); } },
        { "Picture", [this] { user.chooseMenu(QStringLiteral("GraphicNew")); } },
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        const size_t before = user.desktop().messages.size();
        c.command();
        // Exactly one message: the command explains itself and goes no further. Find has no dialog
        // answer prepared, since it must stop before opening one.
        ASSERT_EQ(user.desktop().messages.size(), before + 1);
        EXPECT_EQ(user.lastMessage()->caption, "No Catalogue File");
    }
}

// --- the desktop's standard keys ---------------------------------------------------

TEST_F(Leaving, EscapeClosesThePreviewAndTheStatisticsWindow)
{
    startTwo();
    {
        // The braces end this set of answers before the next one is made for the statistics
        // window.
        WindowAnswers run;
        run.allPages().then([](QWidget* w) { return isWindowNamed(w, "ReportPreview"); },
            [](QWidget*) { UserDriver::press(Qt::Key_Escape); });
        user.chooseMenu(QStringLiteral("PrintTitleList"));
        EXPECT_TRUE(run.done());
    }
    EXPECT_EQ(user.desktop().printDialogs, 0) << "closed without printing";
    {
        WindowAnswers statistics;
        statistics.then([](QWidget* w) { return isWindowNamed(w, "CollectionStatistics"); },
            [](QWidget*) { UserDriver::press(Qt::Key_Escape); });
        user.chooseMenu(QStringLiteral("CollectionStatistics"));
        EXPECT_TRUE(statistics.done());
    }
    // Neither window may stay behind as the active modal one, which would block input to the main
    // window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
