// SPDX-License-Identifier: GPL-3.0-or-later
// The module that reads PCX and WMF pictures through ImageMagick, which Qt
// cannot read. Opened the first time such a picture is shown (see
// files/lazymodule.h), so ImageMagick's libraries are not loaded at start.
#include <Magick++.h>

#include <QByteArray>
#include <QImage>
#include <mutex>
#include <string>

namespace {

bool fits(qint64 width, qint64 height, int maxSide, qint64 maxPixels)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

void initialiseMagick(int maxSide, qint64 maxPixels)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(MagickCore::MagickSizeType(maxSide));
        Magick::ResourceLimits::height(MagickCore::MagickSizeType(maxSide));
        Magick::ResourceLimits::area(MagickCore::MagickSizeType(maxPixels));
        Magick::ResourceLimits::memory(MagickCore::MagickSizeType(256) << 20);
        Magick::ResourceLimits::map(MagickCore::MagickSizeType(512) << 20);
        Magick::ResourceLimits::disk(MagickCore::MagickSizeType(1) << 30);
    });
}

} // namespace

// `coder` is "PCX" or "WMF", decided by the caller from the first bytes, so that
// ImageMagick never guesses a coder from the content. False, and `out` left
// null, for a picture that cannot be read or is larger than allowed.
extern "C" Q_DECL_EXPORT bool panelry_magick_decode(
    const QByteArray* bytes, const char* coder, int maxSide, qint64 maxPixels, QImage* out)
{
    initialiseMagick(maxSide, maxPixels);
    // From the bytes already read: ImageMagick never opens the path itself.
    const Magick::Blob blob(bytes->constData(), size_t(bytes->size()));
    try {
        Magick::Image image;
        image.quiet(true);
        image.magick(coder);
        image.ping(blob);
        if (!fits(qint64(image.columns()), qint64(image.rows()), maxSide, maxPixels))
            return false;
        image.read(blob, Magick::Geometry(), coder);
        const QSize size(int(image.columns()), int(image.rows()));
        if (!fits(size.width(), size.height(), maxSide, maxPixels))
            return false;
        QImage decoded(size, QImage::Format_RGBA8888);
        if (decoded.isNull())
            return false;
        for (int y = 0; y < size.height(); ++y)
            image.write(0, y, size.width(), 1, "RGBA", Magick::CharPixel, decoded.scanLine(y));
        *out = std::move(decoded);
        return true;
    } catch (const Magick::Exception&) {
        return false;
    }
}
