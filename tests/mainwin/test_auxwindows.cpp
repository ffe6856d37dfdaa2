// SPDX-License-Identifier: GPL-3.0-or-later
// The about box, the splash window and the two notices, driven as a user would.
#include "catalog/app.h"
#include "catalog/weblinks.h"
#include "files/profile.h"
#include "mainwin/aboutwindow.h"
#include "mainwin/notices.h"
#include "mainwin/splashwindow.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace panelry;
using panelry::test::ScriptedDesktop;

namespace {

// Opens the about box, the splash window and the notices, works them with simulated clicks and
// keys, and checks their texts, sizes and results. Addresses that the program opens are collected
// in the urls of ScriptedDesktop, where the tests count and compare them. Web link settings are
// written to an ini file in the fixture's temporary folder and read back through app, so each test
// starts without any. Expected sizes are in dialog units and go through pixelSize before they are
// compared with a window.
class AuxWindows : public ::testing::Test {
protected:
    void SetUp() override { app.settingsPath = dir.filePath("Panelry.ini"); }

    void setWebLink(const QString& key, const QString& value)
    {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(writeProfileStrings(app.settingsPath, { { WebLinksSection, key, value } }).ok());
    }

    QTemporaryDir dir;
    ScriptedDesktop desktop;
    App app { desktop };
};

// Converts with the units of the window under test, because the same number of units can give
// other pixels in another window.
QSize pixelSize(const BuiltWindow& built, int width, int height)
{
    return { built.units.toPixelsX(width), built.units.toPixelsY(height) };
}

} // namespace

TEST_F(AuxWindows, AboutBoxLinkOpensTheHomePageAndStaysOpen)
{
    AboutDialog about(app);
    about.show();
    EXPECT_EQ(about.windowTitle(), "About Panelry");
    EXPECT_FALSE(about.windowIcon().isNull());
    EXPECT_EQ(about.size(), pixelSize(about.built(), 240, 160));
    auto* name = about.built().get<QLabel>("String12");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Panelry 5.1");
    EXPECT_TRUE(name->font().bold());
    EXPECT_EQ(name->font().pointSize(), 14);
    EXPECT_EQ(about.built().get<QLabel>("String14")->text(), "Written by:");

    auto* link = about.built().get<QPushButton>("Link");
    ASSERT_NE(link, nullptr);
    // No setting has been written in this test, so the link shows the built-in address.
    EXPECT_EQ(link->text(), DefaultHomePage);
    QTest::mouseClick(link, Qt::LeftButton);
    // ASSERT rather than EXPECT, because the next line reads the first element and must not do so
    // on an empty list.
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_EQ(desktop.urls[0], QUrl(DefaultHomePage));
    EXPECT_TRUE(about.isVisible());

    QTest::mouseClick(about.built().get<QPushButton>("OK"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(AuxWindows, WebAddressesComeFromTheSettingsWhenUsable)
{
    struct Case {
        const char* setting;
        const char* expected;
    };
    // Spaces around an address are trimmed, and http and https are accepted. An empty value or
    // another scheme, such as ftp, javascript or file, falls back to the default address instead
    // of being opened.
    const Case cases[] = {
        { "https://comics.example.net/panelry", "https://comics.example.net/panelry" },
        { "  http://comics.example.net/  ", "http://comics.example.net/" },
        { "", "https://panelry.quillmere.example/" },
        { "ftp://comics.example.net/", "https://panelry.quillmere.example/" },
        { "javascript:alert(1)", "https://panelry.quillmere.example/" },
        { "file:///etc/passwd", "https://panelry.quillmere.example/" },
    };
    for (const Case& c : cases) {
        // Each pass overwrites the same key and webLinks picks up the new value, with no need for
        // a new App.
        setWebLink("HomePage", QString::fromLatin1(c.setting));
        EXPECT_EQ(webLinks(app).homePage, QUrl(c.expected)) << c.setting;
    }
    setWebLink("HomePage", "https://comics.example.net/home");
    setWebLink("MakerSite", "https://maker.example.net/");
    // Constructed after the settings are written, since the button's text is checked without any
    // further refresh.
    AboutDialog about(app);
    EXPECT_EQ(about.built().get<QPushButton>("Link")->text(), "https://comics.example.net/home");
    openMakerSite(app);
    // Reading links and building the about box open nothing; the single address comes from
    // openMakerSite.
    ASSERT_EQ(desktop.urls.size(), 1u);
    EXPECT_EQ(desktop.urls[0], QUrl("https://maker.example.net/"));
}

TEST_F(AuxWindows, SplashClosesByItselfWithoutInput)
{
    app.durations.splashMs = 60;
    QElapsedTimer clock;
    clock.start();
    SplashWindow(app); // returns only when the window has closed
    // The lower bound sits a little under the 60 ms set above, as timers may fire slightly early;
    // the upper one is wide so that a slow machine still passes.
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(AuxWindows, SplashClosesOnTheClicksItListensFor)
{
    struct Case {
        const char* what;
        Qt::MouseButton button;
        bool doubleClick;
        bool closes;
    };
    const Case cases[] = {
        { "left click", Qt::LeftButton, false, true },
        { "right click", Qt::RightButton, false, true },
        { "left double click", Qt::LeftButton, true, true },
        { "middle click", Qt::MiddleButton, false, false },
    };
    // A full minute, so that the timer cannot close the window during the test. Otherwise a splash
    // that closed by itself could pass for one closed by a click, and the middle click row would
    // fail.
    app.durations.splashMs = 60'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplashDialog splash(app);
        splash.show();
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash.size(), pixelSize(splash.built(), 227, 128));
        // Clicked on the picture: the click reaches the window.
        QWidget* picture = splash.built().widget("Image1");
        ASSERT_NE(picture, nullptr);
        if (c.doubleClick)
            QTest::mouseDClick(picture, c.button);
        else
            QTest::mouseClick(picture, c.button);
        // The middle click row expects the window to stay, which shows that not just any button
        // closes it.
        EXPECT_EQ(splash.isVisible(), !c.closes);
    }
}

TEST_F(AuxWindows, SplashShowsTheVersion)
{
    // The window is never shown here: its labels and picture are there as soon as it is
    // constructed.
    SplashDialog splash(app);
    EXPECT_EQ(splash.built().get<QLabel>("String3")->text(), "Version 5.1");
    EXPECT_TRUE(splash.windowTitle().isEmpty());
    auto* picture = splash.built().get<QLabel>("Image1");
    EXPECT_FALSE(picture->pixmap().isNull());
}

TEST_F(AuxWindows, NoticesShowTheirTextsAndCloseOnOk)
{
    struct Case {
        WindowDef def;
        const char* title;
        QSize units;
        QStringList texts;
    };
    const Case cases[] = {
        { newFileOpenedDef(), "New File Opened", { 202, 180 },
            { "First Time User", "A New Panelry File was opened using the name", "'Newfile.pnl'.  ",
                "If you would like to rename this file, use the", "File Menu command 'Save Panelry File As..'",
                "and give the file a different name.", "If you would like to open an existing file, use the",
                "File Menu command 'Open Panelry File'.", "When you open this program in the future, it will",
                "automatically open the last Panelry file you used." } },
        { pressAddDef(), "How to Add Comic Entries", { 155, 65 }, { "Please press ADD to enter a new Comic." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        NoticeDialog notice(app, c.def);
        notice.show();
        EXPECT_EQ(notice.windowTitle(), c.title);
        EXPECT_FALSE(notice.windowIcon().isNull());
        // The table's size, as wide as the title needs where that is wider.
        const QSize table = pixelSize(notice.built(), c.units.width(), c.units.height());
        EXPECT_EQ(notice.size(), QSize(std::max(table.width(), titleBarWidth(c.title)), table.height()));
        EXPECT_TRUE(notice.font().bold());
        QStringList shown;
        for (QLabel* label : notice.findChildren<QLabel*>())
            shown << label->text();
        for (const QString& text : c.texts)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();

        auto* ok = notice.built().get<QPushButton>("OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "&OK");
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->geometry().size(), pixelSize(notice.built(), 40, 14));
        // The default button answers Enter.
        QTest::keyClick(&notice, Qt::Key_Return);
        EXPECT_FALSE(notice.isVisible());
        EXPECT_EQ(notice.result(), QDialog::Accepted);
    }
}

TEST_F(AuxWindows, FirstTimeUserStandsOutInLargeRedType)
{
    NoticeDialog notice(app, newFileOpenedDef());
    auto* heading = notice.built().get<QLabel>("FirstTimeUser");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font().pointSize(), 14);
    EXPECT_TRUE(heading->font().bold());
    // Pure red reads at under 4.5:1 on a light window: a darker red of the same hue.
    EXPECT_EQ(heading->property("panelryTextColour").value<QColor>(), QColor(255, 0, 0));
    // The property above keeps the colour that was asked for, pure red, while the palette holds
    // the one actually painted.
    const QColor shown = heading->palette().color(QPalette::WindowText);
    EXPECT_GT(shown.red(), 120);
    // Equal green and blue keep the hue at red. Together with the bounds around this line, they
    // allow a darker red but neither a near black nor a washed-out pink.
    EXPECT_EQ(shown.green(), shown.blue());
    EXPECT_LT(shown.green(), 20);
    // Measured against the label's own window colour, so the check follows whatever palette the
    // test runs under.
    EXPECT_GE(contrastRatio(shown, heading->palette().color(QPalette::Window)), ReadableContrast);
    EXPECT_EQ(heading->pos(), QPoint(notice.built().units.toPixelsX(60), notice.built().units.toPixelsY(8)));
}
