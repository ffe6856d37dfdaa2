// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/splashwindow.h"

#include "catalog/app.h"

#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>

namespace panelry {

// Shows a frameless window during the start and blocks until it has closed. The dialog builds its
// controls from the definition, starts a timer when it is shown, and accepts on the timeout or on
// a mouse click. SplashWindow() waits in an event loop of its own that the dialog's finished
// signal ends.
WindowDef splashWindowDef()
{
    WindowDef def;
    def.name = QStringLiteral("SplashWindow");
    def.width = 227;
    def.height = 128;
    // The outer panel starts 12 units above the window, so its top edge is out of sight, and its
    // bottom meets the window's: -12 + 140 = 128.
    def.controls = {
        { .kind = ControlKind::Panel,
            .name = QStringLiteral("OuterPanel"),
            .x = 0,
            .y = -12,
            .width = 225,
            .height = 140 },
        { .kind = ControlKind::Panel,
            .name = QStringLiteral("PicturePanel"),
            .x = 23,
            .y = 6,
            .width = 187,
            .height = 92 },
        { .kind = ControlKind::Picture,
            .name = QStringLiteral("Image1"),
            .x = 37,
            .y = 10,
            .width = 157,
            .height = 84,
            .tip = QStringLiteral("Panelry"),
            .icon = QStringLiteral(":/pictures/panelrytitle1.gif") },
        { .kind = ControlKind::Text,
            .name = QStringLiteral("String3"),
            .text = QStringLiteral("Version ") + ProductVersionText,
            .x = 159,
            .y = 92,
            .width = 53,
            .height = 10,
            .font = FontDef { QStringLiteral("Arial"), 8, true, QColor(0, 0, 128) } },
        { .kind = ControlKind::Panel, .name = QStringLiteral("Bar"), .x = 11, .y = 100, .width = 201, .height = 6 },
        { .kind = ControlKind::Text,
            .name = QStringLiteral("String1"),
            .text = MakerNotice,
            .x = 18,
            .y = 108,
            .width = 182,
            .height = 12 },
    };
    return def;
}

SplashDialog::SplashDialog(App& app)
    : TableDialog(app, splashWindowDef(), Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // Stretches or shrinks the picture to fill its control, whatever the size of the file.
    if (auto* picture = m_built.get<QLabel>(QStringLiteral("Image1")))
        picture->setScaledContents(true);
    // Only set up here and started in showEvent(), so the time taken to build the window is not
    // taken from the time it is seen.
    m_timer.setSingleShot(true);
    m_timer.setInterval(app.durations.splashMs);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
}

void SplashDialog::showEvent(QShowEvent* event)
{
    TableDialog::showEvent(event);
    // start() on a running timer begins the interval again, so a second show event gives the full
    // time once more.
    m_timer.start();
}

void SplashDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        accept();
    else
        TableDialog::mousePressEvent(event);
}

// Qt sends the second press of a double click as this event instead of a press, so it needs its
// own way to close.
void SplashDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        accept();
    else
        TableDialog::mouseDoubleClickEvent(event);
}

void SplashWindow(App& app)
{
    // Not exec(): a click or the timer can end the splash while show() is still
    // delivering the window's first events, before exec()'s loop exists, and that
    // loop would then wait for ever for a window that has already gone.
    SplashDialog dialog(app);
    QEventLoop loop;
    // Connected before show(), as the dialog may finish inside it. A quit() that comes before the
    // loop runs has no effect, which is why the visibility is tested before the loop is entered.
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    // Has to be set before show(): Qt does not apply a change of modality to a window already
    // visible.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (dialog.isVisible())
        loop.exec(QEventLoop::DialogExec);
}

} // namespace panelry
