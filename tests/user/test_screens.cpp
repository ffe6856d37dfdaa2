// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on screens of several sizes and scale factors: every control
// lies inside the form, over no other control, and can be brought into view;
// the cover picture keeps to its own area and leaves the letter buttons usable.
#include "screenfixture.h"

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
        const QString config = folder.filePath(QStringLiteral("screen-%1x%2.json").arg(c.width).arg(c.height));
        QFile json(config);
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QStringLiteral("{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                  "\"height\": %2, \"dpi\": 96, \"dpr\": 1 } ] }")
                       .arg(c.width)
                       .arg(c.height)
                       .toUtf8());
        json.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ScreenChild), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        env.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=ScreenTest.OneScreenCase") });
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << c.width << "x" << c.height << " at scale " << c.scale << ":\n"
                                       << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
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
