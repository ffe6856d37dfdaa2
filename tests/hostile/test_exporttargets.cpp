// SPDX-License-Identifier: GPL-3.0-or-later
// Every export the user makes through the window (the statistics chart and
// table, a report saved or printed as PDF, the catalogue converted to CSV) aimed at a name
// that is no plain file: a FIFO, a link to another file, a link to nothing, a
// folder that cannot be written and a full disk. Nothing blocks, nothing is
// written through a link without the user's word, and a failed export leaves
// what was there and says why and what to do.
#include "catalog/lifecycle.h"
#include "hostile/hostilefiles.h"
#include "support/filebytes.h"
#include "user/userdriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

// Runs `step` once the modal window named `name` is shown.
void whenWindowShows(const QString& name, std::function<void(QWidget&)> step)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    const QDeadlineTimer deadline(20000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, deadline, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            step(*modal);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the window " << name.toStdString() << " did not open";
        }
    });
    poll->start();
}

void clickChild(QWidget& window, const char* name)
{
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(widget, nullptr) << name;
    UserDriver::clickWidget(widget);
}

// A click on the menu's title in the window's menu bar, then one on the item.
void chooseFromMenu(QMainWindow& window, const char* actionName)
{
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    ASSERT_NE(action, nullptr) << actionName;
    QMenu* menu = nullptr;
    for (QMenu* candidate : window.menuBar()->findChildren<QMenu*>())
        if (candidate->actions().contains(action))
            menu = candidate;
    ASSERT_NE(menu, nullptr) << actionName;
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QApplication::processEvents();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QApplication::processEvents();
}

void saveFromStatistics(UserDriver& user, const char* button)
{
    UserDriver::whenDialogOpens([button](QDialog& stats) {
        clickChild(stats, button);
        clickChild(stats, "Close");
    });
    user.chooseMenu(QStringLiteral("CollectionStatistics"));
}

struct Export {
    const char* name;
    const char* fileName; // what the user names, or what the conversion derives
    // Does the export with `target` as the name given; `folder` holds it.
    std::function<void(UserDriver& user, const QString& target)> run;
    const char* firstBytes; // how a complete file of this kind starts
};

const std::vector<Export>& exports()
{
    static const std::vector<Export> all = {
        { "the chart as PNG", "chart.png",
            [](UserDriver& user, const QString& target) {
                user.desktop().fileAnswers.push_back(target);
                saveFromStatistics(user, "SaveChart");
            },
            "\x89PNG" },
        { "the table as CSV", "table.csv",
            [](UserDriver& user, const QString& target) {
                user.desktop().fileAnswers.push_back(target);
                saveFromStatistics(user, "SaveTable");
            },
            "Category," },
        { "the report as PDF", "report.pdf",
            [](UserDriver& user, const QString& target) {
                user.desktop().fileAnswers.push_back(target);
                whenWindowShows(QStringLiteral("PrintPage"), [](QWidget& range) {
                    whenWindowShows(QStringLiteral("ReportPreview"), [](QWidget& preview) {
                        chooseFromMenu(static_cast<QMainWindow&>(preview), "SaveAsPdf");
                        clickChild(preview, "ExitButton");
                    });
                    clickChild(range, "OK");
                });
                user.chooseMenu(QStringLiteral("JustTitleReport"));
            },
            "%PDF" },
        { "the report printed to a PDF file", "printed.pdf",
            [](UserDriver& user, const QString& target) {
                // The print dialog names the file; the printer never opens it itself.
                user.desktop().printToPdf = target;
                whenWindowShows(QStringLiteral("PrintPage"), [](QWidget& range) {
                    whenWindowShows(
                        QStringLiteral("ReportPreview"), [](QWidget& preview) { clickChild(preview, "PrintButton"); });
                    clickChild(range, "OK");
                });
                user.chooseMenu(QStringLiteral("JustTitleReport"));
            },
            "%PDF" },
        { "the catalogue as CSV", "Comics.CSV",
            [](UserDriver& user, const QString& target) {
                // The conversion names its file after the catalogue chosen.
                const QString source = QFileInfo(target).absoluteDir().filePath(QStringLiteral("Comics.pnl"));
                if (!QFileInfo::exists(source)) {
                    ASSERT_TRUE(QFile::copy(user.catalogPath(), source));
                }
                user.desktop().fileAnswers.push_back(source);
                user.chooseMenu(QStringLiteral("ConvertToCSV"));
            },
            "\"" },
        { "the catalogue saved under another name", "Copy.pnl",
            [](UserDriver& user, const QString& target) {
                user.desktop().fileAnswers.push_back(target);
                user.chooseMenu(QStringLiteral("FileSaveAs"));
                // A Save As moves the window to the copy: back to the user's own
                // catalogue, so the next run starts from it and the copy is not held.
                if (QFileInfo(target).isFile()) {
                    user.desktop().fileAnswers.push_back(user.catalogPath());
                    user.chooseMenu(QStringLiteral("FileOpen"));
                }
            },
            "SQLite format 3" },
        { "the catalogue exported to another program", "Comics.tc",
            [](UserDriver& user, const QString& target) {
                user.desktop().fileAnswers.push_back(target);
                user.chooseMenu(QStringLiteral("ExportForeign"));
            },
            "PK\x03\x04" },
    };
    return all;
}

void PrintTo(const Export& e, std::ostream* out)
{
    *out << e.name;
}

QStringList temporariesIn(const QString& folder)
{
    return QDir(folder).entryList(
        { QStringLiteral("*panelry-tmp*") }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString lastText(UserDriver& user)
{
    return user.lastMessage() ? user.lastMessage()->text : QString();
}

class ExportTarget : public ::testing::TestWithParam<Export> {
protected:
    void SetUp() override
    {
        user.writeCatalog({ { "Alpha", "Pub", "Horror" }, { "Beta", "Pub", "Superhero" } });
        user.start();
    }
    void TearDown() override { user.close(); }

    QString folder() const { return user.path(QStringLiteral("out")); }
    QString target() const { return QDir(folder()).filePath(QString::fromLatin1(GetParam().fileName)); }
    void makeFolder() const { ASSERT_TRUE(QDir().mkpath(folder())); }

    void run() { GetParam().run(user, target()); }

    // A complete file of the export's kind stands at `path`.
    void expectWritten(const QString& path) const
    {
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << path.toStdString();
        EXPECT_TRUE(testfiles::contents(path).startsWith(GetParam().firstBytes))
            << testfiles::contents(path).left(40).toStdString();
    }

    UserDriver user;
};

TEST_P(ExportTarget, OntoAFifoIsRefusedWithoutBlocking)
{
    makeFolder();
    ASSERT_EQ(::mkfifo(QFile::encodeName(target()).constData(), 0644), 0);
    const HangGuard guard;
    run();
    // What is refused, and why.
    EXPECT_TRUE(lastText(user).contains(QString::fromLatin1(GetParam().fileName))) << lastText(user).toStdString();
    EXPECT_TRUE(lastText(user).contains(QStringLiteral("named pipe (FIFO)"))) << lastText(user).toStdString();
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(target()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

TEST_P(ExportTarget, OntoALinkAsksNamingWhereItPointsAndNeverWritesThroughIt)
{
    makeFolder();
    const QString victim = QDir(folder()).filePath(QStringLiteral("victim.txt"));
    testfiles::writeBytes(victim, "the user's own words");
    linkTo("victim.txt", target());
    const QString question = QString::fromLatin1(GetParam().fileName) + QStringLiteral(" is a link to victim.txt.");

    // No: nothing changes.
    user.desktop().messageAnswers.push_back(button::No);
    run();
    // Asked once, naming where the link points: no second question of the same name.
    const auto asked = [&] {
        QStringList questions;
        for (const MessageRequest& m : user.desktop().messages)
            if (m.icon == MessageIcon::Question)
                questions << m.text;
        return questions.size() == 1 && questions.front().startsWith(question);
    };
    EXPECT_TRUE(asked()) << lastText(user).toStdString();
    EXPECT_TRUE(QFileInfo(target()).isSymLink());

    // Yes: the link gives way to the new file; what it pointed to stays as it was.
    user.desktop().messages.clear();
    user.desktop().messageAnswers.push_back(button::Yes);
    run();
    EXPECT_TRUE(asked()) << lastText(user).toStdString();
    expectWritten(target());
    EXPECT_EQ(testfiles::contents(victim), QByteArray("the user's own words"));
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

TEST_P(ExportTarget, OntoALinkToNothingAsksTooAndMakesNothingElsewhere)
{
    makeFolder();
    linkTo("missing.txt", target());
    user.desktop().messageAnswers.push_back(button::Yes);
    run();
    bool asked = false;
    for (const MessageRequest& m : user.desktop().messages)
        asked = asked
            || m.text.startsWith(QString::fromLatin1(GetParam().fileName)
                + QStringLiteral(" is a link to missing.txt, which does not exist."));
    EXPECT_TRUE(asked) << lastText(user).toStdString();
    expectWritten(target());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("missing.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportTarget, ::testing::ValuesIn(exports()),
    [](const ::testing::TestParamInfo<Export>& info) { return testNameOf(info.param.name); });

// The same exports onto a real disk that is full, or that can only be read.
class ExportOnDisk : public ExportTarget {
protected:
    void SetUp() override
    {
        if (const QString why = disk.mount(folder()); !why.isEmpty())
            GTEST_SKIP() << "no small disk to test on: " << why.toStdString();
        ExportTarget::SetUp();
        // An earlier export under the name, which a failed one must leave.
        GetParam().run(user, target());
        ASSERT_TRUE(QFileInfo(target()).isFile()) << lastText(user).toStdString();
        earlier = testfiles::contents(target());
        user.desktop().messages.clear();
    }
    void TearDown() override
    {
        ExportTarget::TearDown();
        disk.unmount();
    }

    void expectToldAndKept(const char* reason, const char* remedy)
    {
        EXPECT_TRUE(lastText(user).contains(QString::fromLatin1(reason))) << lastText(user).toStdString();
        EXPECT_TRUE(lastText(user).contains(QString::fromLatin1(remedy))) << lastText(user).toStdString();
        EXPECT_EQ(testfiles::contents(target()), earlier) << "the earlier file was not kept";
        EXPECT_EQ(temporariesIn(folder()), QStringList());
    }

    SmallDisk disk;
    QByteArray earlier;
};

TEST_P(ExportOnDisk, OntoAFullDiskSaysSoKeepsTheEarlierFileAndSucceedsOnceThereIsRoom)
{
    disk.fill();
    run();
    expectToldAndKept("No space left on device", "free some space");

    disk.makeRoom();
    user.desktop().messages.clear();
    run();
    expectWritten(target());
    EXPECT_EQ(temporariesIn(folder()), QStringList());
}

TEST_P(ExportOnDisk, IntoAFolderOnADiskThatCanOnlyBeReadSaysSoAndKeepsTheEarlierFile)
{
    ASSERT_TRUE(disk.readOnly(true));
    run();
    expectToldAndKept("Read-only file system", "disk you can write to");
    ASSERT_TRUE(disk.readOnly(false));
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportOnDisk, ::testing::ValuesIn(exports()),
    [](const ::testing::TestParamInfo<Export>& info) { return testNameOf(info.param.name); });

// The two commands that write a catalogue by the name given. A name that is no
// file is refused before the open catalogue is closed, with the message every
// refused file gets: what, why and what to do.
TEST(CatalogueOntoAFifo, SaveAsAndNewFileAreRefusedAndTheOpenCatalogueStaysOpen)
{
    struct Case {
        const char* command;
        QString caption;
    };
    const Case cases[] = { { "FileSaveAs", SaveAsTitle }, { "FileNew", NewFileTitle } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        UserDriver user;
        user.writeCatalog({ { "Alpha", "Pub", "Horror" }, { "Beta", "Pub", "Superhero" } });
        user.start();
        const QString fifo = user.path(QStringLiteral("pipe.pnl"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const HangGuard guard;
        user.desktop().fileAnswers.push_back(fifo);
        user.chooseMenu(QString::fromLatin1(c.command));
        ASSERT_EQ(user.desktop().messages.size(), 1u);
        const MessageRequest& told = user.desktop().messages.front();
        EXPECT_EQ(told.text,
            QStringLiteral("\"%1\" could not be saved: it is a named pipe (FIFO), not a file. Choose another name, "
                           "then save again.\n\nNothing was written there.")
                .arg(fifo));
        EXPECT_EQ(told.caption, c.caption);
        EXPECT_EQ(told.icon, MessageIcon::Warning);
        EXPECT_EQ(user.rows(), (QStringList { "Alpha (Pub)", "Beta (Pub)" }));
        EXPECT_EQ(user.window().app().catalog.name(), user.catalogPath());
        user.typeInto(QStringLiteral("Title"), QStringLiteral("Alpha Two"));
        user.click(QStringLiteral("Save"));
        EXPECT_EQ(user.liveTitles(), (QStringList { "Alpha Two", "Beta" })) << "the catalogue still takes saves";
        struct stat info { };
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        user.close();
    }
}

// The save dialog asked about the name typed ("report"); the program adds ".pdf",
// and a file already under that name is asked about before it is replaced.
TEST(ReportPdfNamedWithoutItsSuffix, AFileUnderTheSuffixedNameIsAskedAboutFirst)
{
    UserDriver user;
    user.writeCatalog({ { "Alpha", "Pub", "Horror" } });
    user.start();
    const QString folder = user.path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString typed = QDir(folder).filePath(QStringLiteral("report"));
    const QString written = typed + QStringLiteral(".pdf");
    testfiles::writeBytes(written, "an earlier report");
    const Export& asPdf = exports()[2];
    ASSERT_STREQ(asPdf.name, "the report as PDF");
    const QString question
        = QDir::toNativeSeparators(written) + QStringLiteral(" already exists.\nDo you want to replace it?");

    user.desktop().messageAnswers.push_back(button::No);
    asPdf.run(user, typed);
    ASSERT_FALSE(user.desktop().messages.empty());
    EXPECT_EQ(user.desktop().messages.front().text, question);
    EXPECT_EQ(user.desktop().messages.front().defaultButton, button::No);
    EXPECT_EQ(testfiles::contents(written), QByteArray("an earlier report"));
    EXPECT_FALSE(QFileInfo::exists(typed));

    user.desktop().messages.clear();
    user.desktop().messageAnswers.push_back(button::Yes);
    asPdf.run(user, typed);
    ASSERT_FALSE(user.desktop().messages.empty());
    EXPECT_EQ(user.desktop().messages.front().text, question);
    EXPECT_TRUE(testfiles::contents(written).startsWith("%PDF"));
    user.close();
}

} // namespace
} // namespace panelry::test
