// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/viewgraphic.h"

#include "catalog/app.h"
#include "files/imageload.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace panelry {

// Shows the entry's picture in a modal window with an OK button below it. ViewGraphic builds a
// GraphicDialog, whose constructor loads the picture, shrinks it if the screen demands it, and
// sizes the window from forPicture before centring it. forPicture works in dialog units and keeps
// a least size of 100 x 60: a 200 x 150 picture gives a 200 x 180 window with OK at 85, 158, and
// one of 40 x 20 gives 100 x 90 with OK at 35, 68.
GraphicLayout GraphicLayout::forPicture(int pictureWidth, int pictureHeight)
{
    const int w = std::max(pictureWidth, 100);
    const int h = std::max(pictureHeight, 60);
    return { w, h + 30, w / 2 - 15, h + 8 };
}

WindowDef viewGraphicDef()
{
    WindowDef def;
    def.name = QStringLiteral("ViewGraphic");
    def.title = QStringLiteral("Display Graphic");
    def.icon = AuxWindowIcon;
    // OK has no position here, since that depends on the picture; the constructor moves it.
    def.controls = {
        { .kind = ControlKind::Picture,
            .name = QStringLiteral("Im"),
            .x = 0,
            .y = 0,
            .tip = QStringLiteral("Picture of the comic") },
        { .kind = ControlKind::Button, .name = QStringLiteral("OK"), .text = QStringLiteral("OK"), .isDefault = true },
    };
    return def;
}

GraphicDialog::GraphicDialog(App& app)
    : TableDialog(app, viewGraphicDef())
{
    const DialogUnits& du = m_built.units;
    QImage image = pictureToShow();

    // A picture larger than the screen is shown smaller, so that the window and
    // its OK button stay reachable.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && !image.isNull()) {
        // The 30 units kept free are the button row that forPicture adds.
        const QSize room = screen->availableGeometry().size()
            - QSize(0, du.toPixelsY(30) + style()->pixelMetric(QStyle::PM_TitleBarHeight));
        if (room.isValid() && (image.width() > room.width() || image.height() > room.height()))
            image = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    auto* picture = m_built.get<QLabel>(QStringLiteral("Im"));
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setGeometry(0, 0, image.width(), image.height());

    // The picture control reports its size in whole dialog units.
    m_layout = GraphicLayout::forPicture(int(du.fromPixelsX(image.width())), int(du.fromPixelsY(image.height())));
    // The window must have its final size before the move below, which centres by rect().
    setFixedSize(du.toPixelsX(m_layout.width), du.toPixelsY(m_layout.height));
    auto* ok = m_built.get<QPushButton>(QStringLiteral("OK"));
    ok->move(du.toPixelsX(m_layout.okX), du.toPixelsY(m_layout.okY));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centred over the parent's top-level window, else over the primary screen; with neither, the
    // position is left alone.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over
        ? over->geometry()
        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
}

// The entry's picture; a blank name or a file that cannot be read shows the
// stand-in picture instead.
QImage GraphicDialog::pictureToShow() const
{
    // A blank name is kept as it is rather than joined to the folder, so the test below still
    // finds it blank and nothing is loaded.
    const QString stored = m_app.catalog.buffer().text(cf::GraphicFile);
    // A relative path is the catalogue folder's (see storablePicturePath).
    const QString file = stored.trimmed().isEmpty() || QFileInfo(stored).isAbsolute()
        ? stored
        : QFileInfo(m_app.catalog.name()).absoluteDir().filePath(stored);
    QImage image = file.trimmed().isEmpty() ? QImage() : loadPicture(file);
    return image.isNull() ? noImagePicture() : image;
}

void ViewGraphic(App& app)
{
    GraphicDialog dialog(app);
    dialog.exec();
}

} // namespace panelry
