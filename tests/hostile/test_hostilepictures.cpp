// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files that lie about themselves or are broken: enormous declared sizes
// that would take gigabytes to decode, corrupt and cut-off data, things that are
// not pictures at all. The loader gives a null image (the caller shows the
// stand-in) without running out of memory, and reads the file only.
#include "hostile/hostilefiles.h"

#include "files/imageload.h"
#include "support/pngbytes.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A well-formed PNG header declaring `width` x `height` RGBA pixels, followed by
// one small compressed row and the end: a decoder that trusts the header
// allocates the whole image before it finds out.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    const QByteArray ihdr = be32(width) + be32(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    const QByteArray packed = qCompress(QByteArray(1 + 64, '\0')).mid(4); // a zlib stream after Qt's length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", packed)
        + pngChunk("IEND", {});
}

QByteArray validPng()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray validJpeg()
{
    QImage image(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, x ^ y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// A GIF whose logical screen and only image are `side` x `side`.
QByteArray gifDeclaring(quint16 side)
{
    return QByteArray("GIF89a") + le16(side) + le16(side) + QByteArray("\x00\x00\x00", 3) + QByteArray(",") + le16(0)
        + le16(0) + le16(side) + le16(side) + QByteArray("\x00\x02\x02\x44\x01\x00;", 7);
}

// A BMP header for a `width` x `height` picture of 24 bits with no pixels after it.
QByteArray bmpDeclaring(qint32 width, qint32 height)
{
    return QByteArray("BM") + le32(54) + le32(0) + le32(54) + le32(40) + le32(quint32(width)) + le32(quint32(height))
        + le16(1) + le16(24) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0);
}

// A PCX header (version 5, run-length encoded, 8 bits, 1 plane) for the given
// last column and row, with a little data after it.
QByteArray pcxDeclaring(quint16 xmax, quint16 ymax)
{
    QByteArray header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    header.replace(8, 2, le16(xmax));
    header.replace(10, 2, le16(ymax));
    header[65] = 1;
    header.replace(66, 2, le16(quint16(xmax + 1 + ((xmax + 1) & 1))));
    return header + QByteArray(256, char(0xC1));
}

struct PictureCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool legacy = false; // read through ImageMagick, when the build has it
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<PictureCase>& pictureCases()
{
    static const std::vector<PictureCase> cases = {
        { "PNG declaring 30000 x 30000", [] { return pngDeclaring(30000, 30000); } },
        { "PNG declaring 16000 x 16000 (each side allowed, the area not)", [] { return pngDeclaring(16000, 16000); } },
        { "PNG declaring 1 x 2000000000", [] { return pngDeclaring(1, 2'000'000'000); } },
        { "PNG with a broken data chunk",
            [] {
                QByteArray png = validPng();
                const qsizetype data = png.indexOf("IDAT") + 4;
                for (qsizetype i = data; i < data + 20 && i < png.size() - 12; ++i)
                    png[i] = char(png[i] ^ 0x5A);
                return png;
            } },
        { "PNG cut after its header", [] { return validPng().left(33); } },
        { "JPEG cut after its header", [] { return validJpeg().left(200); } },
        { "GIF declaring 65535 x 65535", [] { return gifDeclaring(65535); } },
        { "BMP declaring 30000 x 30000", [] { return bmpDeclaring(30000, 30000); } },
        { "BMP declaring a negative width", [] { return bmpDeclaring(-30000, 100); } },
        { "empty file", [] { return QByteArray(); } },
        { "text with a picture's name", [] { return QByteArray("This is not a picture.\n"); } },
        { "PCX declaring 65536 x 65536", [] { return pcxDeclaring(65535, 65535); }, true },
        { "PCX cut inside its pixels", [] { return pcxDeclaring(999, 999); }, true },
        { "WMF key followed by garbage", [] { return QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(200, char(0xEE)); },
            true },
    };
    return cases;
}

class HostilePicture : public ::testing::TestWithParam<PictureCase> { };

TEST_P(HostilePicture, GivesNoImageWithoutExhaustingMemory)
{
    const PictureCase& c = GetParam();
    if (c.legacy && !canReadLegacyPictures())
        GTEST_SKIP() << "this build reads no PCX or WMF pictures";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cover.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = c.bytes();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const PathSnapshot before = PathSnapshot::of(path);
    const qint64 memoryBefore = peakMemoryMb();

    const QImage image = loadPicture(path);
    // A cut-off picture may come back as far as it could be read; what comes back
    // must be within the limits.
    if (!image.isNull()) {
        EXPECT_TRUE(PictureLimits {}.allows(image.size())) << image.width() << " x " << image.height();
    }
    EXPECT_LT(peakMemoryMb() - memoryBefore, 300) << "decoding took too much memory";
    EXPECT_TRUE(PathSnapshot::of(path) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePicture, ::testing::ValuesIn(pictureCases()), [](const ::testing::TestParamInfo<PictureCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The pictures that declare more than the limits allow are refused outright, not
// decoded into a smaller or partial image.
TEST(HostilePictureSize, DeclaredSizesOverTheLimitsGiveANullImage)
{
    QTemporaryDir folder;
    const struct {
        const char* name;
        QByteArray bytes;
    } oversized[] = {
        { "png 30000", pngDeclaring(30000, 30000) },
        { "png 16000", pngDeclaring(16000, 16000) },
        { "gif 65535", gifDeclaring(65535) },
        { "bmp 30000", bmpDeclaring(30000, 30000) },
    };
    for (const auto& c : oversized) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_TRUE(loadPicture(path).isNull()) << c.name;
    }
    // A sound picture of the same kind still loads: the refusals are about size.
    const QString fine = folder.filePath(QStringLiteral("fine.png"));
    QFile file(fine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(validPng());
    file.close();
    EXPECT_EQ(loadPicture(fine).size(), QSize(40, 30));
}

// A folder, a missing file and a link loop named as the cover give no image.
TEST(HostilePictureFile, PathsThatAreNoFileGiveANullImage)
{
    QTemporaryDir folder;
    const QString dir = folder.filePath(QStringLiteral("covers.gif"));
    ASSERT_TRUE(QDir().mkdir(dir));
    const QString loop = folder.filePath(QStringLiteral("loop.gif"));
    ASSERT_EQ(::symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
    for (const QString& path : { dir, loop, folder.filePath(QStringLiteral("missing.jpg")) })
        EXPECT_TRUE(loadPicture(path).isNull()) << path.toStdString();
}

// A FIFO as the cover hung the picture loader; a device would be read forever.
// Both, and a socket, give no picture, at once; so does a file beyond the size
// the loader reads.
class PictureNotAFile : public ::testing::TestWithParam<NotAFile> { };

TEST_P(PictureNotAFile, GivesNoPictureWithoutWaiting)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cover.png"));
    GetParam().make(path);
    if (::testing::Test::HasFatalFailure())
        return;
    const HangGuard guard;
    EXPECT_TRUE(loadPicture(path).isNull());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PictureNotAFile, ::testing::ValuesIn(notAFiles()),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return testNameOf(info.param.name); });

TEST(HostilePictureFile, AFileBeyondTheReadLimitGivesANullImage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("padded.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(validPng());
    file.close();
    PictureLimits limits;
    EXPECT_FALSE(loadPicture(path, limits).isNull());
    limits.maxFileBytes = QFileInfo(path).size() - 1;
    EXPECT_TRUE(loadPicture(path, limits).isNull());
}

} // namespace
} // namespace panelry::test
