// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a picture file for a picture control. Qt's readers come first (GIF,
// JPEG, BMP, ICO, PNG and whatever its plug-ins read); PCX and WMF, which Qt
// cannot read, go through ImageMagick when the program is built with it. A
// picture whose declared size is over the cap, a corrupt one and a missing one
// all give a null image, which the caller replaces by "noimage.gif"; so do a FIFO,
// a device or a folder in the picture's place, which are never read.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace panelry {

struct PictureLimits {
    int maxSide = 16384; // pixels, either direction
    qint64 maxPixels = 40'000'000; // width x height: about 160 MB at 32 bits a pixel
    qint64 maxFileBytes = 64 * 1024 * 1024; // the file is read whole before decoding
    bool allows(QSize size) const;
};

// The picture in `path`, or a null image when it cannot be read within `limits`.
QImage loadPicture(const QString& path, const PictureLimits& limits = {});

// The picture held in `bytes`, read from a file called `name` (whose suffix only
// helps formats without a signature), or a null image as for loadPicture.
QImage decodePicture(const QByteArray& bytes, const QString& name, const PictureLimits& limits = {});

// The usual file suffix of the picture in `bytes`, decided by its content ("jpg",
// "png", "gif", "bmp", "pcx", ...); empty when it holds no picture we know.
QString pictureSuffix(const QByteArray& bytes);

// The stand-in for a blank or unreadable picture, from the program's resources.
QImage noImagePicture();
inline constexpr const char* NoImageResource = ":/pictures/noimage.gif";

// True when this build reads PCX and WMF (through ImageMagick).
bool canReadLegacyPictures();

} // namespace panelry
