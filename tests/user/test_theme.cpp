// SPDX-License-Identifier: GPL-3.0-or-later
// Coloured texts under a light and a dark theme: each keeps its colour where
// that reads well on what is drawn behind it, and otherwise gets one with at
// least 4.5:1 contrast. The background is measured on the rendered window.
#include "screenfixture.h"

#include "mainwin/customnames.h"
#include "mainwin/notewindows.h"
#include "mainwin/notices.h"
#include "mainwin/splashwindow.h"
#include "print/customreport.h"
#include "print/printpages.h"

#include <QDialog>
#include <QHash>
#include <QStyle>

using namespace panelry;
using namespace panelry::test;

namespace {

// Starts from a default palette and overwrites the roles named here. setColor without a group sets
// active, inactive and disabled alike, so a disabled control gets the same colours as an enabled
// one.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230), button(60, 60, 64);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    // The bevel shades derive from the button colour: lighter(150) raises its HSV value from 64 to
    // 96, and darker(150) divides it by 1.5.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The colour covering most of `area` of `shot`: what the text stands on.
QColor mostCommonColour(const QImage& shot, const QRect& area)
{
    QHash<QRgb, int> counts;
    // Clipping keeps pixel() within the image when a control reaches past the window's edge.
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    // Starting below zero lets the first colour counted win. With nothing counted the result is
    // black; on a tie, the hash's iteration order decides.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    return QColor::fromRgb(best);
}

// `wanted` is the colour asked for, `shown` the one in the control's palette, and `background`
// comes from the rendered pixels.
struct Measured {
    QString control;
    QColor wanted, shown, background;
    double contrast;
};

// Every coloured text of the top-level `window`, measured on its rendering.
std::vector<Measured> measure(QWidget& window)
{
    // Lets pending palette and layout events take effect before the picture is taken.
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    std::vector<Measured> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QVariant wanted = w->property("panelryTextColour");
        // A control without the property gives an invalid variant. Hidden or empty ones are passed
        // over because they have no pixels of their own to measure.
        if (!wanted.isValid() || !w->isVisibleTo(&window) || w->size().isEmpty())
            continue;
        // The grab is in device pixels, widget geometry in logical ones: at ratio 2, a 100x30
        // control at (10, 20) is read as 200x60 at (20, 40).
        const QRect area(w->mapTo(&window, QPoint()) * ratio, w->size() * ratio);
        const QColor background = mostCommonColour(shot, area);
        // Taken from the palette, since smoothed glyph edges in the picture blend text and
        // background.
        const QColor shown = w->palette().color(w->foregroundRole());
        out.push_back({ w->objectName(), wanted.value<QColor>(), shown, background, contrastRatio(shown, background) });
    }
    return out;
}

void expectReadable(QWidget& window, const char* theme)
{
    const std::vector<Measured> texts = measure(window);
    // Without this, a window where no text was found would pass with nothing checked.
    EXPECT_FALSE(texts.empty()) << window.objectName().toStdString() << " has no coloured text";
    for (const Measured& m : texts) {
        const std::string where = window.objectName().toStdString() + "/" + m.control.toStdString() + " under the "
            + theme + " theme: " + m.shown.name().toStdString() + " on " + m.background.name().toStdString();
        EXPECT_GE(m.contrast, ReadableContrast) << where;
        // Navy on white has a ratio of about 16, so it must stay navy; on the dark window colour
        // it has about 1.2, so another colour is accepted.
        if (contrastRatio(m.wanted, m.background) >= ReadableContrast) {
            EXPECT_EQ(m.shown, m.wanted) << where << " should keep " << m.wanted.name().toStdString();
        }
    }
}

class ThemeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The palette belongs to the whole application, so it is put back in TearDown lest the
        // dark one reach later tests.
        previousPalette = QApplication::palette();
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        QApplication::setPalette(previousPalette);
    }

    // The program's other windows with coloured texts, built as they open.
    void expectDialogsReadable(const char* theme)
    {
        const std::vector<WindowDef> defs = { printPagesWindow(), customNamesWindow(app.captions),
            splashWindowDef(), newFileOpenedDef(), noteWindowDef(NoteField::History),
            customOptionsWindowDef(app.captions) };
        for (const WindowDef& def : defs) {
            QDialog dialog;
            buildWindow(dialog, def);
            // The dialog is shown without exec(), and the loop goes straight on to measure it.
            dialog.setWindowModality(Qt::NonModal);
            dialog.show();
            // A failure here leaves this helper, skipping the remaining dialogs, but the calling
            // test goes on.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            expectReadable(dialog, theme);
        }
    }

    QPalette previousPalette;
};

} // namespace

TEST(Contrast, RelativeLuminanceRatios)
{
    // White has luminance 1 and black 0, so the ratio is 1.05 / 0.05 = 21.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0, 0, 128), Qt::white), 16.0, 0.1);
    EXPECT_NEAR(contrastRatio(QColor(255, 0, 0), Qt::white), 4.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(119, 119, 119), Qt::white), 4.48, 0.01);
    // A colour that reads well is kept; one that does not moves toward the far end.
    EXPECT_EQ(readableColour(QColor(0, 0, 128), { QColor(Qt::white) }), QColor(0, 0, 128));
    // One colour has to read well on both backgrounds; the lighter one is the harder to meet for a
    // light text.
    const QColor onDark = readableColour(QColor(0, 0, 128), { QColor(45, 45, 48), QColor(76, 76, 80) });
    EXPECT_GE(contrastRatio(onDark, QColor(45, 45, 48)), ReadableContrast);
    EXPECT_GE(contrastRatio(onDark, QColor(76, 76, 80)), ReadableContrast);
    EXPECT_GT(onDark.blue(), onDark.red()) << "still a blue: " << onDark.name().toStdString();
}

TEST_F(ThemeTest, ColouredTextsReadWellUnderALightAndADarkTheme)
{
    QApplication::setPalette(QApplication::style()->standardPalette());
    writeExample({ { QStringLiteral("Amazing Tales"), {} } });
    start(QSize(900, 650));
    expectReadable(*window, "light");
    expectDialogsReadable("light");

    // Switched while the program runs, as a desktop's theme switch does.
    QApplication::setPalette(darkPalette());
    // The main window stays open across the switch, so its colours must follow the new palette;
    // the dialogs are built afresh under it.
    expectReadable(*window, "dark");
    expectDialogsReadable("dark");
}
