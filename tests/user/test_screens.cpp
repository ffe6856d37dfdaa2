// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on screens of several sizes and scale factors: every control
// lies inside the form, over no other control, and can be brought into view;
// the cover picture keeps to its own area and leaves the letter buttons usable.
#include "screenfixture.h"
#include "support/screenchild.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>

using namespace panelry;
using namespace panelry::test;

namespace {

// Set in the process that one screen case runs in.
constexpr const char* ScreenChild = "PANELRY_SCREEN_CHILD";

void expectNoLayoutFaults(const QStringList& faults)
{
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Runs in a process of its own per screen (the platform's screen is fixed when
// the application starts); skipped when run on its own.
TEST_F(ScreenTest, OneScreenCase)
{
    if (!qEnvironmentVariableIsSet(ScreenChild))
        GTEST_SKIP() << "run by EveryControlReachableOnEveryScreen";
    writeCover(QStringLiteral("tall.png"), 120, 480);
    writeExample({ { QStringLiteral("Amazing Tales"), QStringLiteral("tall.png") }, { QStringLiteral("Kid Comet"), {} } });
    startMaximised();

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    std::cout << "screen " << available.width() << "x" << available.height() << " at scale "
              << screen->devicePixelRatio() << "; form " << form()->width() << "x" << form()->height()
              << "; window " << window->width() << "x" << window->height() << '\n';
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << "the window runs off the screen's available area";
    expectNoLayoutFaults(layoutFaults());
    // Scroll bars appear only when the form does not fit.
    const bool fits = scroll()->viewport()->width() >= form()->width()
        && scroll()->viewport()->height() >= form()->height();
    EXPECT_EQ(scroll()->horizontalScrollBar()->maximum() + scroll()->verticalScrollBar()->maximum() == 0, fits);
}

TEST(Screens, EveryControlReachableOnEveryScreen)
{
    struct Case {
        int width, height;
        const char* scale;
    } cases[] = {
        { 1024, 768, "1" },
        { 1280, 800, "1" },
        { 1920, 1080, "1" },
        { 1024, 768, "2" },
        { 1280, 800, "2" },
        { 1920, 1080, "2" },
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        const ScreenChildRun run = runOnScreen(folder.path(), c.width, c.height,
            QStringLiteral("ScreenTest.OneScreenCase"),
            { { QString::fromLatin1(ScreenChild), QStringLiteral("1") },
                { QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale) },
                { QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), {} } });
        EXPECT_EQ(run.exitCode, 0) << c.width << "x" << c.height << " at scale " << c.scale << ":\n"
                                   << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << run.output.toStdString();
    }
}

// A tall cover used to hang over the letter row (J to M) and swallow its clicks.
TEST_F(ScreenTest, CoverLeavesTheLetterButtonsToTheUser)
{
    writeCover(QStringLiteral("tall.png"), 150, 600);
    writeExample({ { QStringLiteral("Amazing Tales"), QStringLiteral("tall.png") },
        { QStringLiteral("Jungle Jim"), {} }, { QStringLiteral("Kid Comet"), {} },
        { QStringLiteral("Lone Rider"), {} }, { QStringLiteral("Zap"), {} } });
    for (const QSize size : { QSize(900, 650), QSize(560, 480) }) {
        start(size);
        ASSERT_TRUE(currentLine().startsWith(QStringLiteral("Amazing Tales"))) << currentLine().toStdString();
        QWidget* image = control("Image");
        ASSERT_GT(image->height(), window->built().units.toPixelsY(60)) << "the cover is shown";
        for (const char* letter : { "J", "KA", "L", "M" })
            EXPECT_FALSE(image->geometry().intersects(control(letter)->geometry()))
                << "the cover lies over " << letter << " in a window of " << size.width() << "x" << size.height();
        expectNoLayoutFaults(layoutFaults());

        scroll()->ensureWidgetVisible(control("KA"));
        clickOnWindowAt(control("KA"));
        EXPECT_TRUE(currentLine().startsWith(QStringLiteral("Kid Comet")))
            << currentLine().toStdString() << " after a click on K in a window of " << size.width() << "x"
            << size.height();
        window->finish();
        window.reset();
    }
}
