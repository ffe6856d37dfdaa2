// SPDX-License-Identifier: GPL-3.0-or-later
// A report printed to the preview and kept as a PDF file from the preview's
// File menu, with the page range chosen before; and what the user sees of the
// run meanwhile: the range dialog first, then the progress window in front,
// showing progress until the last page image is written.
#include "userdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>

using namespace panelry;
using namespace panelry::test;

namespace {

constexpr int StepWaitMs = 30000;

// Runs `step` once the top-level window named `name` is shown and modal (a
// queued step: the command that opens it is still running).
void whenWindowShows(const QString& name, std::function<void(QWidget&)> step)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    const QDeadlineTimer deadline(StepWaitMs);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, deadline, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            step(*modal);
            return;
        }
        if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the window " << name.toStdString() << " did not open";
        }
    });
    poll->start();
}

template <class W> W* child(QWidget& window, const char* name)
{
    W* found = window.findChild<W*>(QString::fromLatin1(name));
    if (!found)
        ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return found;
}

// In the page-range dialog: Range, from `from` to `to`, then Print.
void chooseRange(QWidget& dialog, int from, int to)
{
    UserDriver::clickWidget(child<QWidget>(dialog, "Range"));
    for (const auto& [entry, page] : { std::pair { "FromPage", from }, std::pair { "ToPage", to } }) {
        UserDriver::clickWidget(child<QWidget>(dialog, entry));
        UserDriver::press(Qt::Key_Home);
        UserDriver::press(Qt::Key_End, Qt::ShiftModifier);
        UserDriver::type(QString::number(page));
    }
    UserDriver::clickWidget(child<QWidget>(dialog, "OK"));
}

// A click on the menu's title in the window's menu bar, then one on the item.
void chooseFromMenu(QMainWindow& window, const char* actionName)
{
    QAction* action = child<QAction>(window, actionName);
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

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

std::vector<EntrySpec> numberedEntries(int count)
{
    std::vector<EntrySpec> entries;
    for (int n = 1; n <= count; ++n)
        entries.push_back({ QStringLiteral("Title %1").arg(n, 3, 10, QLatin1Char('0')), "Pub", "" });
    return entries;
}

} // namespace

TEST_F(UserTest, PreviewSavesTheChosenPagesAsAPdfTheUserNames)
{
    user.writeCatalog(numberedEntries(150));
    user.start();
    const QString pdf = user.path(QStringLiteral("Kept report")); // the user types no extension
    user.desktop().fileAnswers.push_back(pdf);

    int pagesPreviewed = 0;
    whenWindowShows(QStringLiteral("PrintPage"), [&](QWidget& dialog) {
        whenWindowShows(QStringLiteral("ReportPreview"), [&](QWidget& preview) {
            auto& window = static_cast<QMainWindow&>(preview);
            pagesPreviewed = window.findChild<QSpinBox*>(QStringLiteral("CurrentPage"))->maximum();
            chooseFromMenu(window, "SaveAsPdf");
            UserDriver::clickWidget(child<QWidget>(preview, "ExitButton"));
        });
        chooseRange(dialog, 2, 3);
    });
    user.chooseMenu(QStringLiteral("JustTitleReport"));

    ASSERT_GE(pagesPreviewed, 4) << "the report should have pages beyond the range";
    ASSERT_FALSE(user.desktop().fileDialogs.empty());
    EXPECT_EQ(user.desktop().fileDialogs.back().filter, QStringLiteral("PDF|*.pdf"));
    const QString written = pdf + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(written));
    ASSERT_NE(user.lastMessage(), nullptr);
    EXPECT_TRUE(user.lastMessage()->text.contains(QDir::toNativeSeparators(written)))
        << user.lastMessage()->text.toStdString();
    EXPECT_TRUE(user.lastMessage()->text.contains(QStringLiteral("2 pages"))) << user.lastMessage()->text.toStdString();

    const QString info = run(QStringLiteral("pdfinfo"), { written });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // The titles run in order, as many to a page: the first of page 2 and the
    // last of page 3 are there, the first of pages 1 and 4 are not.
    const QString text = run(QStringLiteral("pdftotext"), { written, QStringLiteral("-") });
    const QStringList titles
        = text.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Title \\d{3}$")));
    ASSERT_FALSE(titles.isEmpty()) << text.left(400).toStdString();
    const int perPage = int(titles.size()) / 2;
    EXPECT_EQ(titles.front(), QStringLiteral("Title %1").arg(perPage + 1, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(titles.back(), QStringLiteral("Title %1").arg(3 * perPage, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(user.desktop().printDialogs, 0) << "nothing went to the printer";
}

TEST_F(UserTest, ProgressStaysInSightAndGoesOnUntilThePagesAreWritten)
{
    user.writeCatalog(numberedEntries(620)); // the bar is full at 500
    user.start();

    struct Seen {
        QString percent, phase;
        bool busy;
    };
    std::vector<Seen> seen;
    bool rangeChecked = false;
    bool activeAfterRange = false;
    QTimer watch;
    whenWindowShows(QStringLiteral("PrintPage"), [&](QWidget& dialog) {
        // Nothing is under way until the range is chosen: no progress window sits at 0% behind the dialog.
        EXPECT_EQ(dialog.parentWidget(), &user.window()) << "the range dialog stands over the main window";
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->objectName() == QLatin1String("ProgressWindow") && w->isVisible())
                << "the progress window showed before the range was chosen";
        rangeChecked = true;

        // What the progress window shows, tick by tick, until the preview opens.
        watch.setInterval(2);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            QWidget* progress = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("ProgressWindow") && w->isVisible())
                    progress = w;
            if (!progress)
                return;
            EXPECT_EQ(progress->parentWidget(), &user.window()) << "the progress window stands over the main window";
            activeAfterRange = activeAfterRange || QApplication::activeWindow() == progress;
            auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("Progress:Thermometer"));
            seen.push_back({ progress->findChild<QLabel*>(QStringLiteral("Progress:PctText"))->text().trimmed(),
                progress->findChild<QLabel*>(QStringLiteral("Progress:UserString"))->text(), bar->maximum() == 0 });
        });
        watch.start();
        whenWindowShows(QStringLiteral("ReportPreview"),
            [](QWidget& preview) { UserDriver::clickWidget(child<QWidget>(preview, "ExitButton")); });
        UserDriver::clickWidget(child<QWidget>(dialog, "OK"));
    });
    user.chooseMenu(QStringLiteral("JustTitleReport"));
    watch.stop();

    ASSERT_TRUE(rangeChecked);
    EXPECT_TRUE(activeAfterRange) << "the progress window is in front after the range dialog";
    // After 100 % the window says which page it is writing, and that page moves on.
    QStringList phases;
    for (const Seen& s : seen)
        if (s.percent == QStringLiteral("100% Completed") && s.busy && !s.phase.isEmpty()
            && (phases.isEmpty() || phases.back() != s.phase))
            phases << s.phase;
    ASSERT_GE(phases.size(), 2) << "no pages shown after 100%";
    EXPECT_TRUE(phases.front().startsWith(QStringLiteral("Writing page images: page ")))
        << phases.front().toStdString();
    const auto pageOf = [](const QString& text) { return text.section(QLatin1Char(' '), -1).toInt(); };
    EXPECT_LT(pageOf(phases.front()), pageOf(phases.back()));
    // Before 100 % the percentage alone, on a bar that fills.
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.front().busy);
}
