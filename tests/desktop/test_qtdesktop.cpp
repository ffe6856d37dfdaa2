// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtdesktop/qtdesktop.h"
#include "support/filedialogprobe.h"

#include "desktop/helpfiles.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <sys/stat.h>
#include <functional>

using namespace panelry;

namespace {

// Answers the modal windows that open next, one step each, from a timer: the
// way a user would, but without a user.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;
    // Must be constructed before the call that opens the window, since that call blocks and only
    // its nested event loop lets the timer fire. The lambda holds this object's address, so the
    // driver has to stay alive and in place; destroying it destroys the timer and ends the
    // polling.
    explicit ModalDriver(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    // Turns true as soon as the last step has been taken from the queue, which happens just before
    // that step runs.
    bool finished() const { return m_steps.empty(); }

private:
    // Runs on each timer tick and hands the front step to a window not served last time. Ticks
    // that find no window, the same window or an empty queue change nothing.
    void poll()
    {
        // A popup menu is not a modal window, so it is looked for only when there is no modal one.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            modal = QApplication::activePopupWidget();
        // A window can stay open for several ticks after its step; without the comparison with
        // m_last it would also use up the step meant for the next window.
        if (!modal || modal == m_last || m_steps.empty())
            return;
        m_last = modal;
        // The step is moved out before pop_front() destroys its place in the queue, so the
        // callable lives until it has returned.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(modal);
    }
    std::deque<Step> m_steps;
    QTimer m_timer;
    // Only compared by address and not dereferenced, as the window may be gone by the next tick.
    QWidget* m_last = nullptr;
};

// Gives null when the window is not a message box or does not have that button.
QAbstractButton* buttonOf(QWidget* box, QMessageBox::StandardButton which)
{
    auto* messageBox = qobject_cast<QMessageBox*>(box);
    return messageBox ? messageBox->button(which) : nullptr;
}

// Receives the addresses the desktop would have handed to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler by its name, so open() must remain a slot with exactly
    // this name and the class needs Q_OBJECT.
    UrlCatcher()
    {
        for (const char* scheme : { "file", "https", "http" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are registered for the whole process. Left in place, they would point to a
    // destroyed object and would hide the absence of a browser from the test that relies on it.
    ~UrlCatcher() override
    {
        for (const char* scheme : { "file", "https", "http" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

} // namespace

// Descriptions and patterns alternate between the bars. "*.gif;*.jpg" becomes two patterns
// separated by a blank, "*.*" becomes "*", which also matches names without a dot, and a last
// description without a pattern is dropped.
TEST(QtDesktop, FilterPairsBecomeNameFilters)
{
    struct Case {
        const char* pairs;
        QStringList filters;
    };
    const Case cases[] = {
        { "Panelry|*.pnl|ALL|*.*", { "Panelry (*.pnl)", "ALL (*)" } },
        { "Gif|*.GIF|JPEG|*.jpg", { "Gif (*.GIF)", "JPEG (*.jpg)" } },
        { "Pictures|*.gif;*.jpg", { "Pictures (*.gif *.jpg)" } },
        { "CSV|*.CSV|dangling", { "CSV (*.CSV)" } },
        { "", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameFiltersFromPairs(QString::fromLatin1(c.pairs)), c.filters) << c.pairs;
}

TEST(QtDesktop, ButtonSumsMapBothWays)
{
    EXPECT_EQ(standardButtons(button::Yes | button::No), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(standardButtons(button::Ok | button::Cancel | button::Help),
        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Help);
    // A sum of 0 names no button and still has to give Ok, so that the box can be answered.
    EXPECT_EQ(standardButtons(0), QMessageBox::StandardButtons(QMessageBox::Ok));
    for (int value : { button::Ok, button::Yes, button::No, button::Abort, button::Retry, button::Ignore,
             button::Cancel, button::Help })
        EXPECT_EQ(buttonValue(standardButton(value)), value);
    // Save has no value among the program's buttons, and such a button maps to 0.
    EXPECT_EQ(buttonValue(QMessageBox::Save), 0);
}

TEST(QtDesktop, MessageBoxShowsTheRequestedBox)
{
    // The box is only built and inspected, not executed, so no ModalDriver is needed.
    const auto box = makeMessageBox(
        { "Rebuild the key?", "Invalid Key", MessageIcon::Question, button::Yes | button::No, button::Yes }, nullptr);
    EXPECT_EQ(box->text(), "Rebuild the key?");
    EXPECT_EQ(box->windowTitle(), "Invalid Key");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
}

TEST(QtDesktop, MessageReturnsThePressedButtonsValue)
{
    QtDesktop desktop;
    // No is pressed although Yes is the default, so returning the default by mistake would show.
    ModalDriver driver({ [](QWidget* box) { buttonOf(box, QMessageBox::No)->click(); } });
    EXPECT_EQ(
        desktop.message({ "Rebuild?", "Invalid Key", MessageIcon::Question, button::Yes | button::No, button::Yes }),
        button::No);

    // Return presses the default button, here Yes. The first driver is still polling, but its
    // queue is empty and it leaves this box alone.
    ModalDriver enter({ [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); } });
    EXPECT_EQ(
        desktop.message({ "Rebuild?", "Invalid Key", MessageIcon::Question, button::Yes | button::No, button::Yes }),
        button::Yes);
    EXPECT_TRUE(driver.finished() && enter.finished());
}

// The filter is written in capitals, while the three pictures are named in lower, upper and mixed
// case; all three must be offered and notes.txt must not.
TEST(QtDesktop, FileDialogFiltersMatchEitherLetterCase)
{
    QTemporaryDir dir;
    for (const char* name : { "cover.gif", "BACK.GIF", "Inside.Gif", "notes.txt" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto dialog
        = makeFileDialog({ "Pick a Graphic File", "Gif|*.GIF|ALL|*.*", dir.path() }, FileDialogMode::Open, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Pick a Graphic File");
    // The order ignores letter case: by character code "Inside.Gif" would come before "cover.gif".
    const QString expected = QStringLiteral("BACK.GIF,cover.gif,Inside.Gif");
    EXPECT_EQ(test::offeredFileNames(*dialog, dir.path(), expected), expected);
}

TEST(QtDesktop, OpenFileReturnsTheChosenPathOrNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Example.pnl");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtDesktop desktop;
    ModalDriver choose({ [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // A failed ASSERT inside the lambda leaves only this step, not the whole test.
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(target);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    } });
    EXPECT_EQ(desktop.openFile({ "Open", "Panelry|*.pnl|ALL|*.*", dir.path() }), target);

    ModalDriver cancel({ [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); } });
    // Cancelling has to give no value at all, which differs from an empty path.
    EXPECT_EQ(desktop.openFile({ "Open", "Panelry|*.pnl", dir.path() }), std::nullopt);
}

TEST(QtDesktop, SaveDialogAsksOfATakenFileButLeavesLinksAndWhatIsNoFileToTheProgram)
{
    QTemporaryDir dir;
    {
        QFile file(dir.filePath("plain.pnl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(dir.filePath("plain.pnl"), dir.filePath("link.pnl")));
    // The target does not exist, so a check that follows the link would report the name as free.
    ASSERT_TRUE(QFile::link(dir.filePath("missing.pnl"), dir.filePath("dangling.pnl")));
    // mkfifo takes a raw byte path, hence encodeName() instead of passing the QString.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.pnl")).constData(), 0644), 0);
    struct Case {
        const char* name;
        bool qtAsks; // else the program asks (a link) or refuses (a pipe) once the dialog closed
    };
    const Case cases[] = {
        { "plain.pnl", true },
        { "link.pnl", false },
        { "dangling.pnl", false },
        { "pipe.pnl", false },
        { "new.pnl", false },
    };
    QtDesktop desktop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case counts only its own questions.
        QStringList asked;
        // The second step is used only when a question opens. In the other cases it stays in the
        // queue, which is why finished() is not checked here.
        ModalDriver driver({
            [&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                // "buttonBox" is the object name inside Qt's own widget dialog; a native dialog
                // would have no such child.
                auto* buttons = w->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                ASSERT_TRUE(dialog && buttons);
                // Chosen as a click in the list would (typing pops up the name completer).
                dialog->selectFile(QString::fromLatin1(c.name));
                QAbstractButton* save = buttons->button(QDialogButtonBox::Save);
                ASSERT_NE(save, nullptr);
                // Clicked once this step returns: a question the click opens is
                // the next step's, and a timer does not fire inside its own handler.
                QTimer::singleShot(0, save, [save] { QTest::mouseClick(save, Qt::LeftButton); });
            },
            [&](QWidget* box) {
                asked << qobject_cast<QMessageBox*>(box)->text();
                // Yes agrees to overwrite, so the taken name is returned like the others.
                buttonOf(box, QMessageBox::Yes)->click();
            },
        });
        const auto chosen = desktop.saveFile({ "Save Panelry File As ...", "Panelry|*.pnl|ALL|*.*", dir.path() });
        EXPECT_EQ(chosen, dir.filePath(QString::fromLatin1(c.name)));
        // Has to stop the test on a mismatch, because front() below needs an entry.
        ASSERT_EQ(asked.size(), c.qtAsks ? 1 : 0) << asked.join(u'|').toStdString();
        if (c.qtAsks) {
            EXPECT_TRUE(asked.front().contains(QStringLiteral("already exists"))) << asked.front().toStdString();
        }
    }
}

TEST(QtDesktop, PopupNumbersItemsWithoutSeparators)
{
    QtDesktop desktop;
    QStringList shown;
    bool pageWidthChecked = false;
    ModalDriver driver({ [&](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            shown << (action->isSeparator() ? QStringLiteral("|") : action->text());
            if (action->text() == "Page Width")
                pageWidthChecked = action->isChecked();
        }
        // Return triggers the active action, so one must be set first. Index 3 counts from zero
        // and includes the separator: No Zoom 0, separator 1, Page Width 2, "50%" 3.
        menu->setActiveAction(menu->actions().at(3)); // "50%"
        QTest::keyClick(menu, Qt::Key_Return);
    } });
    const int chosen = desktop.popupMenu({ "-No Zoom", "-", "+Page Width", "-50%", "-75%" }, QPoint(10, 10));
    EXPECT_EQ(shown, (QStringList { "No Zoom", "|", "Page Width", "50%", "75%" }));
    EXPECT_TRUE(pageWidthChecked);
    // The result counts from one and skips the separator: No Zoom 1, Page Width 2, "50%" 3. It
    // equals the action index above only because one separator comes before the item.
    EXPECT_EQ(chosen, 3);

    ModalDriver dismiss({ [](QWidget* w) { qobject_cast<QMenu*>(w)->close(); } });
    // A dismissed menu gives 0, which no item can have because numbering starts at one.
    EXPECT_EQ(desktop.popupMenu({ "One", "Two" }, QPoint(10, 10)), 0);
}

TEST(QtDesktop, WebAddressesGoToTheDesktopsHandler)
{
    // Has to exist before openUrl(), or the address would go to the real desktop.
    UrlCatcher catcher;
    QtDesktop desktop;
    desktop.openUrl(QUrl("https://panelry.quillmere.example/"));
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl("https://panelry.quillmere.example/"));
}

TEST(QtDesktop, HelpOpensTheManualPageOrSaysItIsMissing)
{
    QTemporaryDir manual;
    for (const char* page : { HelpContentsPage, HelpSearchPage }) {
        QFile file(manual.filePath(QString::fromLatin1(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    UrlCatcher catcher;
    QtDesktop desktop;
    desktop.setManualFolder(manual.path());
    // No driver is waiting here, so both calls must go to the catcher without opening a message
    // box.
    desktop.showHelp(HelpTopic::Contents);
    desktop.showHelp(HelpTopic::Search);
    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(manual.filePath(HelpContentsPage)));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(manual.filePath(HelpSearchPage)));

    QString said;
    desktop.setManualFolder(manual.filePath("nowhere"));
    ModalDriver driver({ [&](QWidget* box) {
        said = qobject_cast<QMessageBox*>(box)->text();
        buttonOf(box, QMessageBox::Ok)->click();
    } });
    desktop.showHelp(HelpTopic::Contents);
    // Still the two addresses from before: for a missing manual only the message appears and
    // nothing is opened.
    EXPECT_EQ(catcher.urls.size(), 2u);
    EXPECT_TRUE(said.contains("manual could not be found")) << said.toStdString();
    EXPECT_TRUE(said.contains(manual.filePath("nowhere"))) << said.toStdString();
}

TEST(QtDesktop, HelpWithoutABrowserSaysSoAndNamesTheManualsFile)
{
    QTemporaryDir manual, emptyPath;
    QFile page(manual.filePath(QString::fromLatin1(HelpContentsPage)));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // No handler and nothing on the PATH to start: no browser at all.
    const QByteArray path = qgetenv("PATH");
    // PATH belongs to the whole process, so it is replaced only around showHelp() and put back
    // before the results are checked.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    QtDesktop desktop;
    desktop.setManualFolder(manual.path());
    QString said;
    ModalDriver driver({ [&](QWidget* box) {
        said = qobject_cast<QMessageBox*>(box)->text();
        buttonOf(box, QMessageBox::Ok)->click();
    } });
    desktop.showHelp(HelpTopic::Contents);
    qputenv("PATH", path);
    EXPECT_TRUE(said.contains("No web browser")) << said.toStdString();
    // page still knows its path after close(); the message must show it with the platform's own
    // separators.
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(page.fileName()))) << said.toStdString();
}

// Drives choosePrinter() through its PDF route: a save dialog first, then a message that names the
// file. It is skipped where a printer is installed, as this route would not be the one under test.
TEST(QtDesktop, WithoutAPrinterThePagesGoToAChosenPdfFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    QTemporaryDir dir;
    // A home without a Documents folder: the dialog starts at home, not in the working folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.path().toLocal8Bit());
    QtDesktop desktop;
    QString told;
    ModalDriver driver({
        [&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            // Both sides are turned into std::string so that a failure prints readable paths.
            EXPECT_EQ(dialog->directory().absolutePath().toStdString(), QDir(dir.path()).absolutePath().toStdString());
            // Chosen without an ending; the printer must end up with "report.pdf".
            dialog->selectFile(dir.filePath("report"));
            static_cast<QDialog*>(dialog)->accept();
        },
        [&](QWidget* box) {
            told = qobject_cast<QMessageBox*>(box)->text();
            buttonOf(box, QMessageBox::Ok)->click();
        },
    });
    QPrinter printer;
    // A range set beforehand, pages 2 to 3, must survive the switch to PDF output.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(desktop.choosePrinter(printer, 5, nullptr));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), dir.filePath("report.pdf"));
    EXPECT_EQ(printer.fromPage(), 2);
    EXPECT_EQ(printer.toPage(), 3);
    EXPECT_TRUE(told.contains(dir.filePath("report.pdf"))) << told.toStdString();

    ModalDriver cancel({ [](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); } });
    QPrinter other;
    // Cancelling the save dialog must report failure, so the caller knows not to print.
    EXPECT_FALSE(desktop.choosePrinter(other, 5, nullptr));
    // Restored only now, so the cancelled dialog also ran with the temporary home.
    qputenv("HOME", home);
}

TEST(QtDesktopDeathTest, HaltShowsItsTextThenEndsWithCodeZero)
{
    // The fast style forks without starting the program again, so the child goes straight to the
    // statement with the QApplication already set up.
    GTEST_FLAG_SET(death_test_style, "fast");
    // halt() ends the process, so it runs in a child while the parent checks the exit code. If
    // halt() returned instead, the test would fail.
    EXPECT_EXIT(
        {
            QtDesktop desktop;
            ModalDriver driver({ [](QWidget* box) {
                auto* messageBox = qobject_cast<QMessageBox*>(box);
                // A failed expectation inside the child would not reach the parent, so a wrong box
                // is reported through exit code 3, which does not match the expected 0.
                if (!messageBox || messageBox->windowTitle() != "Halt" || messageBox->text() != "Disk Error")
                    std::_Exit(3);
                messageBox->button(QMessageBox::Ok)->click();
            } });
            desktop.halt("Disk Error");
        },
        ::testing::ExitedWithCode(0), "");
}

#include "test_qtdesktop.moc"
