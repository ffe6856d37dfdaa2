// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer's size rules: at least 100 x 60 units of picture, 30 more
// for the button row, the OK button centred under the picture.
#include "catalog/app.h"
#include "mainwin/viewgraphic.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace panelry;
using panelry::test::ScriptedDesktop;

namespace {

// Checks the viewer's measurements twice: as plain arithmetic through GraphicLayout::forPicture,
// and in real dialogs showing pictures that the fixture paints into a temporary folder. A picture
// reaches the viewer through the GraphicFile field of the record buffer, which has to be set
// before the dialog is constructed. Expected values are in dialog units, and expectLaidOut
// compares them with both the computed layout and the pixels on screen.
class AuxViewer : public ::testing::Test {
protected:
    // A picture file whose size is exactly `w` x `h` dialog units of the viewer.
    QString pictureOfUnits(int w, int h)
    {
        // The dialog lives only for this line; its units are copied out, so nothing refers to it
        // afterwards.
        const DialogUnits du = GraphicDialog(app).built().units;
        // Four horizontal units make one baseX and eight vertical units one baseY. Rounding up
        // keeps the picture from falling short: with a baseX of 7, 257 units are 449.75 pixels, so
        // 450 are painted, while 449 would be less than 257 units.
        const int px = int(std::ceil(w * du.baseX / 4.0));
        const int py = int(std::ceil(h * du.baseY / 8.0));
        return pictureOfPixels(px, py);
    }
    QString pictureOfPixels(int px, int py)
    {
        QImage image(px, py, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The size is part of the name, so pictures of different sizes in one test do not
        // overwrite each other.
        const QString path = dir.filePath(QStringLiteral("cover-%1x%2.png").arg(px).arg(py));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void expectLaidOut(const GraphicDialog& viewer, const GraphicLayout& expected)
    {
        const DialogUnits& du = viewer.built().units;
        EXPECT_EQ(viewer.layout().width, expected.width);
        EXPECT_EQ(viewer.layout().height, expected.height);
        EXPECT_EQ(viewer.layout().okX, expected.okX);
        EXPECT_EQ(viewer.layout().okY, expected.okY);
        // The layout may be right while the window was never resized to it, so the real geometry
        // is checked as well.
        EXPECT_EQ(viewer.size(), QSize(du.toPixelsX(expected.width), du.toPixelsY(expected.height)));
        EXPECT_EQ(viewer.built().widget("OK")->pos(), QPoint(du.toPixelsX(expected.okX), du.toPixelsY(expected.okY)));
    }

    QTemporaryDir dir;
    ScriptedDesktop desktop;
    App app { desktop };
};

} // namespace

TEST(GraphicLayoutRules, SizesFollowThePicture)
{
    struct Case {
        int w, h;
        GraphicLayout expected;
    };
    // Each row follows the same sums: width is at least 100, height is at least 60 plus 30, okX is
    // half the width less 15, and okY is the height less 22. For 300 x 201 that gives 300, 231,
    // 150 - 15 = 135 and 231 - 22 = 209.
    const Case cases[] = {
        { 0, 0, { 100, 90, 35, 68 } }, // no picture
        { 50, 40, { 100, 90, 35, 68 } }, // smaller than the minimum both ways
        { 100, 60, { 100, 90, 35, 68 } }, // exactly the minimum
        { 257, 30, { 257, 90, 113, 68 } }, // 128.5 - 15, the fraction dropped
        { 80, 200, { 100, 230, 35, 208 } }, // only the height counts
        { 300, 201, { 300, 231, 135, 209 } },
    };
    for (const Case& c : cases) {
        const GraphicLayout got = GraphicLayout::forPicture(c.w, c.h);
        EXPECT_EQ(got.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(got.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_EQ(got.okX, c.expected.okX) << c.w << "x" << c.h;
        EXPECT_EQ(got.okY, c.expected.okY) << c.w << "x" << c.h;
    }
}

TEST_F(AuxViewer, MissingOrBlankPictureGivesTheSmallestViewer)
{
    // A blank field and a path with no file behind it must end in the same layout.
    for (const QString& file : { QString(), dir.filePath("gone.jpg") }) {
        app.catalog.buffer().setText(cf::GraphicFile, file);
        GraphicDialog viewer(app);
        EXPECT_EQ(viewer.windowTitle(), "Display Graphic");
        EXPECT_FALSE(viewer.windowIcon().isNull());
        expectLaidOut(viewer, { 100, 90, 35, 68 });
        // The stand-in picture is shown instead of nothing.
        EXPECT_FALSE(viewer.built().get<QLabel>("Im")->pixmap().isNull());
    }
}

TEST_F(AuxViewer, WidePictureCentresTheButton)
{
    app.catalog.buffer().setText(cf::GraphicFile, pictureOfUnits(257, 120));
    GraphicDialog viewer(app);
    // 120 + 30 = 150 high, 257 / 2 - 15 = 113 across once the fraction is dropped, and 150 - 22 =
    // 128 down.
    expectLaidOut(viewer, { 257, 150, 113, 128 });
    const QLabel* picture = viewer.built().get<QLabel>("Im");
    EXPECT_EQ(picture->pos(), QPoint(0, 0));
    // The label is exactly as large as its pixmap, so the picture is neither cut nor surrounded by
    // a margin.
    EXPECT_EQ(picture->size(), picture->pixmap().size());
}

TEST_F(AuxViewer, PictureLargerThanTheScreenIsShownSmaller)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    app.catalog.buffer().setText(cf::GraphicFile, pictureOfPixels(screen.width() * 3, screen.height() * 2));
    GraphicDialog viewer(app);
    // The limit holds for the whole window, button row included, not just for the picture.
    EXPECT_LE(viewer.width(), screen.width());
    EXPECT_LE(viewer.height(), screen.height());
    const QSize shown = viewer.built().get<QLabel>("Im")->pixmap().size();
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1.5, 0.02); // proportions kept
}

TEST_F(AuxViewer, OkClosesAndTheBufferIsUntouched)
{
    app.catalog.buffer().setText(cf::GraphicFile, pictureOfPixels(40, 40));
    // A copy, not a reference: a reference would compare the buffer with itself at the end and
    // could not fail.
    const Record before = app.catalog.buffer();
    GraphicDialog viewer(app);
    viewer.show();
    QTest::mouseClick(viewer.built().get<QPushButton>("OK"), Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(app.catalog.buffer() == before);
}
