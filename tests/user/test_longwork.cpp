// SPDX-License-Identifier: GPL-3.0-or-later
// Long work on a large collection keeps the window answering: conversions,
// imports, reports and labels with their preview, and the statistics window.
// While each runs, the window's event loop takes up what the window system
// hands it within a fraction of a second (measured by answerclock.h, with a
// wide bound for a loaded machine), a progress window counts, and its Cancel
// (here the Escape key, as the user presses it) stops the work with the files
// as they were and nothing left behind.
#include "answerclock.h"
#include "support/filebytes.h"
#include "userdriver.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

// The program must answer within 0.2 s; the bound is wide for a loaded machine
// and a sanitizer's pass (a lone wait of 1.26 s was seen here under a load of
// 25 on 15 cores). The work these tests run held the window for 2 to 2.5 s
// before it let the window answer.
constexpr qint64 AnswerBoundMs = 1500;
constexpr int StepWaitMs = 60000;

std::vector<EntrySpec> manyEntries(int count)
{
    static const char* const categories[] = { "Adventure", "Horror", "Humor", "Romance", "War", "Western" };
    std::vector<EntrySpec> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({ QStringLiteral("Comic %1").arg(i, 6, 10, QLatin1Char('0')),
            QStringLiteral("Publisher %1").arg(i % 97), QString::fromLatin1(categories[i % 6]) });
    return entries;
}

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Runs `step` on the window named `name` once it is shown and `ready` holds for
// it, from a timer of the event loop (the command that shows it is running).
// A step not taken when `scope` goes is dropped with it.
void whenShown(
    QObject& scope, const QString& name, std::function<bool(QWidget&)> ready, std::function<void(QWidget&)> step)
{
    auto* poll = new QTimer(&scope);
    poll->setInterval(5);
    const QDeadlineTimer deadline(StepWaitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, deadline, ready, step] {
        QWidget* window = shownWindow(name);
        if (window && ready(*window)) {
            poll->stop();
            poll->deleteLater();
            step(*window);
            return;
        }
        if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the window " << name.toStdString() << " did not show";
        }
    });
    poll->start();
}

void whenShown(QObject& scope, const QString& name, std::function<void(QWidget&)> step)
{
    whenShown(
        scope, name, [](QWidget&) { return true; }, std::move(step));
}

// The conversion windows' count of records done.
bool countedAtLeast(QWidget& window, int count)
{
    const auto* label = window.findChild<QLabel*>(QStringLiteral("Count"));
    return label && label->text().toInt() >= count;
}

// The user presses Escape in the window in front, as for its Cancel.
void pressEscape(QWidget& window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    UserDriver::press(Qt::Key_Escape);
}

// A click on the menu's title in the window's menu bar, then one on the item.
void chooseFromMenu(QMainWindow& window, const char* actionName)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(actionName));
    QMenu* menu = nullptr;
    for (QMenu* candidate : window.menuBar()->findChildren<QMenu*>())
        if (action && candidate->actions().contains(action))
            menu = candidate;
    ASSERT_NE(menu, nullptr) << actionName;
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QApplication::processEvents();
    ASSERT_TRUE(menu->isVisible()) << "the menu of " << actionName << " did not open";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QApplication::processEvents();
}

class LongWork : public UserTest {
protected:
    // The files of the folder, and the bytes of each.
    QMap<QString, QByteArray> folder() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(user.path({})).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(name, testfiles::contents(user.path(name)));
        return files;
    }

    void expectAnswered(const AnswerClock& clock, const char* what)
    {
        RecordProperty(what,
            QStringLiteral("longest wait %1 ms of %2 answered")
                .arg(clock.longestWaitMs())
                .arg(clock.answered())
                .toStdString());
        EXPECT_GT(clock.answered(), 0) << what;
        EXPECT_LT(clock.longestWaitMs(), AnswerBoundMs) << what << ": the window was kept waiting";
    }

    // Runs the menu command `action` under the clock; true when the progress
    // window named `progress` showed meanwhile.
    bool runWatched(const QString& action, const QString& progress, AnswerClock& clock)
    {
        QObject steps;
        bool shown = false;
        whenShown(steps, progress, [&shown](QWidget&) { shown = true; });
        user.chooseMenu(action);
        clock.stop();
        return shown;
    }
};

} // namespace

TEST_F(LongWork, ConvertingToCsvAnswersAndItsCancelKeepsTheEarlierFile)
{
    constexpr int Entries = 60000;
    user.writeCatalog(manyEntries(Entries));
    const QString csv = QFileInfo(user.catalogPath()).path() + u'/' + QFileInfo(user.catalogPath()).completeBaseName()
        + QStringLiteral(".CSV");
    testfiles::writeBytes(csv, "\"An earlier export\"\r\n");
    user.start();
    const auto before = folder();

    QObject steps; // what the user does once a window shows
    user.desktop().fileAnswers.push_back(user.catalogPath());
    user.desktop().messageAnswers.push_back(button::Yes); // write over the earlier export
    whenShown(
        steps, QStringLiteral("ToCsvProgress"), [](QWidget& w) { return countedAtLeast(w, 2000); }, pressEscape);
    user.chooseMenu(QStringLiteral("ConvertToCSV"));
    EXPECT_EQ(shownWindow(QStringLiteral("ToCsvProgress")), nullptr);
    EXPECT_EQ(folder(), before) << "a cancelled export changed or left files";

    AnswerClock clock;
    user.desktop().fileAnswers.push_back(user.catalogPath());
    user.desktop().messageAnswers.push_back(button::Yes);
    EXPECT_TRUE(runWatched(QStringLiteral("ConvertToCSV"), QStringLiteral("ToCsvProgress"), clock));
    expectAnswered(clock, "Convert To .CSV");
    EXPECT_EQ(testfiles::contents(csv).count('\n'), Entries + 1) << "every record and the placeholder";
}

TEST_F(LongWork, ConvertingFromCsvAnswersUntilTheNewCatalogueIsInPlace)
{
    constexpr int Lines = 60000;
    const QString csv = user.path(QStringLiteral("Big.CSV"));
    QByteArray bytes;
    for (int n = 1; n <= Lines; ++n)
        bytes += "\"Comic " + QByteArray::number(n) + "\",\"\",1.50,\"\",\"\",\"Horror\",\"Some Publisher\"\r\n";
    testfiles::writeBytes(csv, bytes);
    user.writeCatalog({ { "Alpha", "Pub", "" } });
    user.start();

    AnswerClock clock;
    user.desktop().fileAnswers.push_back(csv);
    EXPECT_TRUE(runWatched(QStringLiteral("ConvertFromCSV"), QStringLiteral("FromCsvProgress"), clock));
    expectAnswered(clock, "Convert From .CSV");
    CatalogFile made;
    made.setName(user.path(QStringLiteral("Big.PNL")));
    ASSERT_TRUE(made.open(Access::ReadOnly).ok());
    EXPECT_EQ(made.records(), Lines);
    made.close();
}

class LongImport : public LongWork {
protected:
    static constexpr int Lines = 60000;
    void SetUp() override
    {
        source = user.path(QStringLiteral("Shelf.csv"));
        QByteArray bytes = "Title,Publisher,Category\n";
        for (int n = 1; n <= Lines; ++n)
            bytes += "Comic " + QByteArray::number(n) + ",Publisher " + QByteArray::number(n % 50) + ",Horror\n";
        testfiles::writeBytes(source, bytes);
        user.writeCatalog({ { "Alpha", "Pub", "" } });
        user.start();
        // The columns are taken as the dialog maps them from the header.
        UserDriver::whenDialogOpens([](QDialog& dialog) { UserDriver::clickButton(dialog, QStringLiteral("OK")); });
    }
    QString source;
};

TEST_F(LongImport, AnswersWhileItRunsAndClosesItsProgressBeforeTheLastMessage)
{
    AnswerClock clock;
    user.desktop().fileAnswers.push_back(source);
    user.desktop().messageAnswers.push_back(button::No); // not opened now
    EXPECT_TRUE(runWatched(QStringLiteral("ImportForeign"), QStringLiteral("ImportProgress"), clock));
    expectAnswered(clock, "Import From Another Program");

    ASSERT_FALSE(user.desktop().messages.empty());
    const MessageRequest& last = user.desktop().messages.back();
    EXPECT_TRUE(last.text.contains(QStringLiteral("%1 entries of Shelf.csv").arg(Lines))) << last.text.toStdString();
    EXPECT_FALSE(user.desktop().windowsAtMessage.back().contains(QStringLiteral("ImportProgress")))
        << "the progress window stood behind the final message";
}

TEST_F(LongImport, CancelLeavesNoCatalogueAndNothingBeside)
{
    QObject steps; // what the user does once a window shows
    const auto before = folder();
    user.desktop().fileAnswers.push_back(source);
    whenShown(
        steps, QStringLiteral("ImportProgress"), [](QWidget& w) { return countedAtLeast(w, 2000); }, pressEscape);
    user.chooseMenu(QStringLiteral("ImportForeign"));
    EXPECT_EQ(shownWindow(QStringLiteral("ImportProgress")), nullptr);
    EXPECT_EQ(folder(), before) << "a cancelled import changed or left files";
    EXPECT_TRUE(user.desktop().messages.empty()) << "a cancel is not an error";
}

class LongReport : public LongWork {
protected:
    static constexpr int Entries = 30000;
    void SetUp() override
    {
        // Page images go to a temporary folder of this test's own: other tests
        // running beside it make and remove theirs in the system's.
        savedTemp = qgetenv("TMPDIR");
        QDir().mkpath(user.path(QStringLiteral("tmp")));
        qputenv("TMPDIR", user.path(QStringLiteral("tmp")).toLocal8Bit());
        user.writeCatalog(manyEntries(Entries));
        user.start();
        // Ticks as fast as the machine goes: the answer time is the run's own.
        user.window().app().durations.reportTickMs = 0;
        pageFolders = reportFolders();
    }

    static QStringList reportFolders()
    {
        return QDir::temp().entryList({ QStringLiteral("panelry-report-*") }, QDir::Dirs);
    }

    // Runs the report `action`, choosing every page; `inPreview` works the
    // preview and closes it. True when the preview showed. The clock runs
    // until the preview is left: the main window then opens the catalogue
    // again, which is its own work, not the report's.
    bool runToPreview(const QString& action, AnswerClock& clock, const std::function<void(QMainWindow&)>& inPreview)
    {
        QObject steps;
        bool previewed = false;
        whenShown(steps, QStringLiteral("PrintPage"), [&](QWidget& range) {
            rangeShownWithProgress = shownWindow(QStringLiteral("ProgressWindow")) != nullptr;
            whenShown(steps, QStringLiteral("ReportPreview"), [&](QWidget& preview) {
                previewed = true;
                inPreview(static_cast<QMainWindow&>(preview));
                clock.stop();
                UserDriver::clickWidget(preview.findChild<QWidget*>(QStringLiteral("ExitButton")));
            });
            UserDriver::clickWidget(range.findChild<QWidget*>(QStringLiteral("OK")));
        });
        user.chooseMenu(action);
        clock.stop();
        return previewed;
    }

    void cancelWhileGenerating(const QString& action)
    {
        QObject steps;
        bool previewed = false;
        whenShown(steps, QStringLiteral("PrintPage"), [&](QWidget& range) {
            whenShown(
                steps, QStringLiteral("ProgressWindow"),
                [](QWidget& w) {
                    auto* bar = w.findChild<QProgressBar*>(QStringLiteral("Progress:Thermometer"));
                    return bar && bar->maximum() == 0; // past the first 500 records
                },
                pressEscape);
            whenShown(steps, QStringLiteral("ReportPreview"), [&](QWidget& preview) {
                previewed = true;
                UserDriver::clickWidget(preview.findChild<QWidget*>(QStringLiteral("ExitButton")));
            });
            UserDriver::clickWidget(range.findChild<QWidget*>(QStringLiteral("OK")));
        });
        user.chooseMenu(action);
        EXPECT_FALSE(previewed) << "a cancelled run was previewed";
        EXPECT_EQ(shownWindow(QStringLiteral("ProgressWindow")), nullptr);
        EXPECT_EQ(reportFolders(), pageFolders) << "the pages of a cancelled run were left";
        EXPECT_TRUE(user.desktop().messages.empty()) << "a cancel is not an error";
        EXPECT_EQ(user.desktop().printDialogs, 0);
    }

    void TearDown() override
    {
        if (savedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }

    QByteArray savedTemp;
    QStringList pageFolders;
    bool rangeShownWithProgress = true;
};

TEST_F(LongReport, AListReportAnswersThroughItsRunItsPreviewAndItsPdf)
{
    const QString pdf = user.path(QStringLiteral("Titles.pdf"));
    user.desktop().fileAnswers.push_back(pdf);
    AnswerClock clock;
    int pages = 0;
    EXPECT_TRUE(runToPreview(QStringLiteral("JustTitleReport"), clock, [&](QMainWindow& preview) {
        auto* page = preview.findChild<QSpinBox*>(QStringLiteral("CurrentPage"));
        ASSERT_NE(page, nullptr);
        pages = page->maximum();
        chooseFromMenu(preview, "SaveAsPdf");
    }));
    expectAnswered(clock, "the title report");
    EXPECT_GT(pages, 100);
    EXPECT_FALSE(rangeShownWithProgress) << "the progress window stood behind the range dialog at 0%";
    EXPECT_EQ(reportFolders(), pageFolders) << "the report's pages were left behind";
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_TRUE(user.lastMessage()->text.contains(QStringLiteral("%1 pages").arg(pages)))
        << user.lastMessage()->text.toStdString();
    EXPECT_TRUE(testfiles::contents(pdf).endsWith("%%EOF\n"));
    EXPECT_FALSE(user.desktop().windowsAtMessage.back().contains(QStringLiteral("PrintProgress")))
        << "the progress window stood behind the last message";
}

TEST_F(LongReport, APdfCancelledFromThePreviewWritesNothing)
{
    QObject steps; // what the user does once a window shows
    user.window().app().durations.longWorkMs = 0; // the progress window at once, however quick the machine
    const QString pdf = user.path(QStringLiteral("Titles.pdf"));
    user.desktop().fileAnswers.push_back(pdf);
    const auto before = folder();
    AnswerClock clock;
    EXPECT_TRUE(runToPreview(QStringLiteral("JustTitleReport"), clock, [&](QMainWindow& preview) {
        whenShown(
            steps, QStringLiteral("PrintProgress"), [](QWidget& w) { return countedAtLeast(w, 20); }, pressEscape);
        chooseFromMenu(preview, "SaveAsPdf");
    }));
    EXPECT_EQ(shownWindow(QStringLiteral("PrintProgress")), nullptr);
    EXPECT_EQ(folder(), before) << "a cancelled PDF left a file";
    EXPECT_TRUE(user.desktop().messages.empty()) << "a cancel is not an error";
}

TEST_F(LongReport, PrintingCancelledWhileThePagesGoWritesNothing)
{
    user.window().app().durations.longWorkMs = 0; // the progress window at once, however quick the machine
    user.desktop().printToPdf = user.path(QStringLiteral("Printed.pdf")); // the printer the user picks
    const auto before = folder();
    QObject steps;
    bool printing = false;
    whenShown(steps, QStringLiteral("PrintPage"), [&](QWidget& range) {
        whenShown(steps, QStringLiteral("ReportPreview"), [&](QWidget& preview) {
            whenShown(
                steps, QStringLiteral("PrintProgress"), [](QWidget& w) { return countedAtLeast(w, 20); },
                [&](QWidget& window) {
                    printing = true;
                    pressEscape(window);
                });
            UserDriver::clickWidget(preview.findChild<QWidget*>(QStringLiteral("PrintButton")));
        });
        UserDriver::clickWidget(range.findChild<QWidget*>(QStringLiteral("OK")));
    });
    user.chooseMenu(QStringLiteral("JustTitleReport"));
    EXPECT_TRUE(printing) << "no progress window showed while the pages were printed";
    EXPECT_EQ(user.desktop().printDialogs, 1);
    EXPECT_EQ(shownWindow(QStringLiteral("PrintProgress")), nullptr);
    EXPECT_EQ(folder(), before) << "a cancelled print left a file";
    EXPECT_EQ(reportFolders(), pageFolders) << "the report's pages were left behind";
    EXPECT_TRUE(user.desktop().messages.empty()) << "a cancel is not an error";
}

TEST_F(LongReport, AListReportCancelledPreviewsNothingAndLeavesNoPages)
{
    cancelWhileGenerating(QStringLiteral("JustTitleReport"));
}

TEST_F(LongReport, LabelsAnswerThroughTheirRunAndCancelLeavesNoPages)
{
    AnswerClock clock;
    EXPECT_TRUE(runToPreview(QStringLiteral("Avery5160"), clock, [](QMainWindow&) {}));
    expectAnswered(clock, "the address labels");
    EXPECT_FALSE(rangeShownWithProgress) << "the progress window stood behind the range dialog at 0%";
    cancelWhileGenerating(QStringLiteral("Avery5160"));
}

TEST_F(LongWork, TheStatisticsWindowOpensAnswering)
{
    constexpr int Entries = 100000;
    user.writeCatalog(manyEntries(Entries));
    user.start();
    QObject steps; // what the user does once a window shows
    AnswerClock clock;
    QString totalShown;
    whenShown(steps, QStringLiteral("CollectionStatistics"), [&](QWidget& window) {
        auto* table = window.findChild<QTableView*>(QStringLiteral("Table"));
        totalShown = table ? QString::number(table->model()->rowCount()) : QString();
        pressEscape(window);
    });
    user.chooseMenu(QStringLiteral("CollectionStatistics"));
    clock.stop();
    expectAnswered(clock, "Collection Statistics");
    EXPECT_EQ(totalShown, QStringLiteral("6")) << "one row per category";
}

TEST_F(LongWork, TheStatisticsCancelledWhileReadingShowNothing)
{
    user.writeCatalog(manyEntries(100000));
    user.start();
    user.window().app().durations.longWorkMs = 0; // the progress window at once, however quick the machine
    QObject steps;
    bool cancelled = false, statisticsShown = false;
    whenShown(steps, QStringLiteral("StatisticsProgress"), [&](QWidget& window) {
        cancelled = true;
        pressEscape(window);
    });
    whenShown(steps, QStringLiteral("CollectionStatistics"), [&](QWidget& window) {
        statisticsShown = true;
        pressEscape(window);
    });
    user.chooseMenu(QStringLiteral("CollectionStatistics"));
    EXPECT_TRUE(cancelled) << "no progress window showed";
    EXPECT_FALSE(statisticsShown) << "the statistics showed after a cancel";
    EXPECT_EQ(shownWindow(QStringLiteral("StatisticsProgress")), nullptr);
    EXPECT_TRUE(user.desktop().messages.empty()) << "a cancel is not an error";
}

} // namespace panelry::test
