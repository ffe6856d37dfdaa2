// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/imageload.h"

#include "files/outsidefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#ifdef PANELRY_HAVE_MAGICK
#include <Magick++.h>
#include <mutex>
#endif

namespace panelry {

namespace {

// Qt's own ceiling on one image's memory, in megabytes; our pixel cap is lower,
// this is the second line for readers that lie about their size.
constexpr int QtAllocationLimitMb = 256;

// Checks the size twice: once as the header declares it, so that an oversized picture is refused
// before its pixels are decoded, and once on the decoded image, since not every format declares a
// size.
QImage loadWithQt(const QByteArray& bytes, const QString& path, const PictureLimits& limits)
{
    // A static setting of QImageReader: it holds for the whole process, not only for the reader
    // below.
    QImageReader::setAllocationLimit(QtAllocationLimitMb);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The content decides; the suffix only helps for formats without a signature.
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        buffer.seek(0);
        reader.setDevice(&buffer);
        reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        if (!reader.canRead())
            return {};
    }
    const QSize declared = reader.size();
    // With the default limits a declared 20000 x 10 stops here, over maxSide. An undeclared size
    // is invalid, not too big, and goes on to the decoder.
    if (declared.isValid() && !limits.allows(declared))
        return {};
    QImage image = reader.read();
    if (image.isNull() || !limits.allows(image.size()))
        return {};
    return image;
}

#ifdef PANELRY_HAVE_MAGICK
enum class LegacyFormat { None, Pcx, Wmf };

// Decided from the file's first bytes, so that ImageMagick is only ever asked to
// run its PCX or WMF reader, never to guess a coder from the content.
LegacyFormat sniffLegacyFormat(const QByteArray& bytes)
{
    // Both signatures are compared through byte 3, so shorter input, empty included, must leave
    // before byte() indexes it.
    if (bytes.size() < 4)
        return LegacyFormat::None;
    // Unsigned on purpose: where char is signed, 0xD7 would come out negative and match nothing.
    const auto byte = [&](int i) { return quint8(bytes[i]); };
    // PCX: manufacturer 10, version 0..5, run-length encoding 1.
    if (byte(0) == 0x0A && byte(1) <= 5 && byte(2) == 1)
        return LegacyFormat::Pcx;
    // WMF: the placeable header's key, or a plain header (type 1 or 2, 9 words long).
    if (byte(0) == 0xD7 && byte(1) == 0xCD && byte(2) == 0xC6 && byte(3) == 0x9A)
        return LegacyFormat::Wmf;
    // The fields are 16-bit little-endian: 01 00 09 00 reads as type 1, header size 9.
    if ((byte(0) == 1 || byte(0) == 2) && byte(1) == 0 && byte(2) == 9 && byte(3) == 0)
        return LegacyFormat::Wmf;
    return LegacyFormat::None;
}

// ImageMagick's limits are process-wide and come from the first call's `limits`. Later calls
// change nothing here; loadWithMagick compares each picture with its own caller's limits.
void initialiseMagick(const PictureLimits& limits)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(MagickCore::MagickSizeType(limits.maxSide));
        Magick::ResourceLimits::height(MagickCore::MagickSizeType(limits.maxSide));
        Magick::ResourceLimits::area(MagickCore::MagickSizeType(limits.maxPixels));
        // The cast comes before the shift, so the shift is done in ImageMagick's own size type:
        // 256 << 20 is 256 MiB.
        Magick::ResourceLimits::memory(MagickCore::MagickSizeType(256) << 20);
        Magick::ResourceLimits::map(MagickCore::MagickSizeType(512) << 20);
        Magick::ResourceLimits::disk(MagickCore::MagickSizeType(1) << 30);
    });
}

// Pings for the size first, so that an oversized picture is refused before its pixels are read,
// then reads with the coder named outright.
QImage loadWithMagick(const QByteArray& bytes, LegacyFormat format, const PictureLimits& limits)
{
    initialiseMagick(limits);
    // From the bytes already read: ImageMagick never opens the path itself.
    const Magick::Blob blob(bytes.constData(), size_t(bytes.size()));
    // decodePicture never passes None; any value but Pcx would be read as WMF.
    const std::string coder = format == LegacyFormat::Pcx ? "PCX" : "WMF";
    try {
        Magick::Image image;
        // Keeps ImageMagick's warnings from being thrown, so that only real errors reach the catch
        // below.
        image.quiet(true);
        image.magick(coder);
        image.ping(blob);
        if (!limits.allows(QSize(int(image.columns()), int(image.rows()))))
            return {};
        image.read(blob, Magick::Geometry(), coder);
        // Measured again, because the image read need not have the size the ping reported.
        const QSize size(int(image.columns()), int(image.rows()));
        if (size.isEmpty() || !limits.allows(size))
            return {};
        // This format keeps its bytes in the order R, G, B, A on every machine, which is what the
        // "RGBA" export below writes.
        QImage out(size, QImage::Format_RGBA8888);
        // QImage is null when its memory could not be had; scanLine() must not be used then.
        if (out.isNull())
            return {};
        // Row by row through scanLine(), so that the image's own line stride is respected.
        for (int y = 0; y < size.height(); ++y)
            image.write(0, y, size.width(), 1, "RGBA", Magick::CharPixel, out.scanLine(y));
        return out;
    } catch (const Magick::Exception&) {
        return {};
    }
}
#endif

} // namespace

bool PictureLimits::allows(QSize size) const
{
    // Also refuses a default QSize, which is -1 x -1.
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (size.width() > maxSide || size.height() > maxSide)
        return false;
    // Multiplied in 64 bits, as large sides could overflow an int. By default 8000 x 5000 is
    // exactly the 40,000,000 allowed, while 16384 x 16384 passes both side checks and fails here.
    return qint64(size.width()) * size.height() <= maxPixels;
}

QImage loadPicture(const QString& path, const PictureLimits& limits)
{
    if (path.trimmed().isEmpty())
        return {};
    QByteArray bytes;
    if (!readOutsideFile(path, limits.maxFileBytes, bytes))
        return {};
    return decodePicture(bytes, path, limits);
}

QImage decodePicture(const QByteArray& bytes, const QString& path, const PictureLimits& limits)
{
    // loadPicture has already kept to this cap; the test serves callers that bring their own
    // bytes.
    if (bytes.size() > limits.maxFileBytes)
        return {};
    QImage image = loadWithQt(bytes, path, limits);
    if (!image.isNull())
        return image;
#ifdef PANELRY_HAVE_MAGICK
    // Reached only after Qt has failed, so a picture Qt can read never goes to ImageMagick.
    if (const LegacyFormat format = sniffLegacyFormat(bytes); format != LegacyFormat::None)
        return loadWithMagick(bytes, format, limits);
#endif
    return {};
}

// Looks at the content without decoding the pixels, so a suffix is no promise that decodePicture
// will succeed.
QString pictureSuffix(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead()) {
        const QString format = QString::fromLatin1(reader.format()).toLower();
        return format == QLatin1String("jpeg") ? QStringLiteral("jpg") : format;
    }
#ifdef PANELRY_HAVE_MAGICK
    switch (sniffLegacyFormat(bytes)) {
    case LegacyFormat::Pcx:
        return QStringLiteral("pcx");
    case LegacyFormat::Wmf:
        return QStringLiteral("wmf");
    case LegacyFormat::None:
        break;
    }
#endif
    return {};
}

QImage noImagePicture()
{
    return QImage(QString::fromLatin1(NoImageResource));
}

bool canReadLegacyPictures()
{
#ifdef PANELRY_HAVE_MAGICK
    // Settled when the program is built; it does not test whether ImageMagick works at run time.
    return true;
#else
    return false;
#endif
}

} // namespace panelry
