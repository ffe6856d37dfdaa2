// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/imageload.h"
#include "support/pngbytes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

using namespace panelry;

namespace {

// Feeds loadPicture sound, damaged and oversized files and checks whether an image or null comes
// back. The builders make the input: sample paints an image for Qt to save, while pngClaiming, pcx
// and wmf assemble bytes by hand, so a header can claim a size that no pixel data backs. Tests put
// these files in the fixture's temporary folder and load them by path. Tests that expect a PCX or
// WMF to decode first ask canReadLegacyPictures, because that support depends on the build.
QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

// Returns void because a failing ASSERT leaves by a plain return. That ends only this helper: the
// calling test is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

using test::pngChunk;

// A well-formed PNG header that claims `width` x `height` pixels, with no image data.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // IHDR data is 13 bytes: big-endian width at 0 and height at 4, then five single bytes. The
    // last three stay zero, which means deflate, the standard filter method and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", {});
}

// Overwrites two bytes in place, so the array must already reach past offset + 1.
void putLe16(QByteArray& bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

// A 24-bit PCX of `width` x `height` (or claiming so when `withPixels` is false),
// every byte written as a run of one so no value is mistaken for a run marker.
QByteArray pcx(int width, int height, QRgb colour, bool withPixels = true)
{
    QByteArray header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // PCX stores the last column and row, not the size. With the first ones left at 0, a width of
    // 30 is written as 29.
    putLe16(header, 8, quint16(width - 1));
    putLe16(header, 10, quint16(height - 1));
    putLe16(header, 12, 72);
    putLe16(header, 14, 72);
    header[65] = 3; // planes
    // Rounds up to an even count: 31 gives 32, 30 stays 30. The loop below must write this many
    // bytes per plane, padding included, or the rows would drift from what the header says.
    const int bytesPerLine = (width + 1) / 2 * 2;
    putLe16(header, 66, quint16(bytesPerLine));
    putLe16(header, 68, 1);
    if (!withPixels)
        return header;
    QByteArray data;
    const char planes[3] = { char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour)) };
    // Each row holds its whole red plane, then green, then blue. Every byte takes two in the file,
    // so 30 x 20 pixels give 20 * 3 * 30 * 2 = 3600 bytes after the header.
    for (int y = 0; y < height; ++y)
        for (const char value : planes)
            for (int x = 0; x < bytesPerLine; ++x)
                data += QByteArray("\xC1", 1) + value;
    return header + data;
}

// A placeable metafile, 1 x 0.5 inch, that fills a red rectangle.
QByteArray wmf()
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // The box runs from 0,0 to 1440,720 at 1440 units to the inch, which makes the 1 x 0.5 inch.
    const quint16 placeable[10] = { 0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0 };
    // The header ends with the XOR of its ten words, so the sum must be complete before it is
    // streamed after them.
    quint16 checksum = 0;
    for (quint16 word : placeable)
        checksum ^= word;
    for (quint16 word : placeable)
        s << word;
    s << checksum;
    const std::vector<std::vector<quint16>> records = {
        { 0x020B, 0, 0 }, // SetWindowOrg
        { 0x020C, 720, 1440 }, // SetWindowExt
        { 0x02FC, 0, 0x00FF, 0x0000, 0 }, // CreateBrushIndirect: solid red
        { 0x012D, 0 }, // SelectObject
        { 0x041B, 720, 1440, 0, 0 }, // Rectangle
        { 0x0000 }, // EOF
    };
    // Sizes count 16-bit words. The header takes 9, and each record adds two words for its own
    // size field to those listed: 5 + 5 + 7 + 4 + 7 + 3 = 31, so the total is 40 and the largest
    // record is 7.
    quint32 words = 9;
    quint32 largest = 0;
    for (const auto& r : records) {
        words += 2 + quint32(r.size());
        largest = std::max<quint32>(largest, 2 + quint32(r.size()));
    }
    s << quint16(1) << quint16(9) << quint16(0x0300) << words << quint16(1) << largest << quint16(0);
    for (const auto& r : records) {
        s << quint32(2 + r.size());
        for (quint16 word : r)
            s << word;
    }
    return out;
}

// Each test gets a fresh fixture and so its own temporary folder, removed afterwards. Tests can
// reuse file names without seeing each other's files.
class ImageLoad : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(ImageLoad, ReadsTheFormatsQtKnows)
{
    // Qt writes no GIF: the program's own stand-in picture serves as one.
    const QString gif = QStringLiteral(PANELRY_TEST_DATA "/../../resources/pictures/noimage.gif");
    EXPECT_EQ(loadPicture(gif).size(), QSize(64, 80));

    const char* formats[] = { "JPG", "BMP", "ICO", "PNG" };
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const QString file = path("cover.") + QString::fromLatin1(format).toLower();
        ASSERT_TRUE(sample(48, 32).save(file, format));
        const QImage image = loadPicture(file);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(48, 32));
    }
}

TEST_F(ImageLoad, TheFileNameDecidesNothing)
{
    // A JPEG saved under a ".gif" name is still read.
    ASSERT_TRUE(sample(20, 10).save(path("misnamed.gif"), "JPG"));
    EXPECT_EQ(loadPicture(path("misnamed.gif")).size(), QSize(20, 10));
}

TEST_F(ImageLoad, UnreadablePicturesGiveNull)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sample(64, 64).save(&buffer, "PNG");
    writeFile(path("truncated.png"), png.left(png.size() / 2));
    writeFile(path("garbage.gif"), QByteArray("GIF89a") + QByteArray(300, '\x7f'));
    writeFile(path("empty.jpg"), {});
    writeFile(path("text.bmp"), "not a picture at all");
    // 160 bytes leave the 128-byte header and 32 bytes of data: 16 of the 40 pixels in the first
    // row's red plane.
    writeFile(path("broken.pcx"), pcx(40, 40, qRgb(1, 2, 3)).left(160));

    const char* names[] = { "truncated.png", "garbage.gif", "empty.jpg", "text.bmp", "broken.pcx", "missing.gif" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(loadPicture(path(name)).isNull());
    }
    EXPECT_TRUE(loadPicture(QString()).isNull());
    EXPECT_TRUE(loadPicture(QStringLiteral("   ")).isNull());
    EXPECT_TRUE(loadPicture(dir.path()).isNull()); // a folder
}

TEST_F(ImageLoad, EnormousPicturesAreRefusedWithoutReadingThem)
{
    writeFile(path("huge.png"), pngClaiming(30000, 30000));
    // Only 200,000 pixels in all, but one very long side, where the other two files claim 900
    // million pixels.
    writeFile(path("wide.png"), pngClaiming(100000, 2));
    writeFile(path("huge.pcx"), pcx(30000, 30000, qRgb(0, 0, 0), false));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(loadPicture(path("huge.png")).isNull());
    EXPECT_TRUE(loadPicture(path("wide.png")).isNull());
    EXPECT_TRUE(loadPicture(path("huge.pcx")).isNull());
    // Decoding 900 million pixels would take far longer than refusing them.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(ImageLoad, LimitsAreTheCallersChoice)
{
    ASSERT_TRUE(sample(200, 50).save(path("strip.png"), "PNG"));
    struct Case {
        PictureLimits limits;
        bool loads;
    };
    // The strip is 200 x 50, exactly 10,000 pixels. Both limits are inclusive: 200 and 10,000
    // still load, while a side limit of 199 or a pixel limit of 9,999 is one too few. The empty
    // braces take the default limits.
    const Case cases[] = {
        { {}, true },
        { { 200, 10'000 }, true },
        { { 199, 1'000'000 }, false },
        { { 1000, 9'999 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(!loadPicture(path("strip.png"), c.limits).isNull(), c.loads);

    // The same table must hold for a PCX, so the fallback reader has to honour the caller's limits
    // too.
    if (canReadLegacyPictures()) {
        writeFile(path("strip.pcx"), pcx(200, 50, qRgb(9, 9, 9)));
        for (const Case& c : cases)
            EXPECT_EQ(!loadPicture(path("strip.pcx"), c.limits).isNull(), c.loads);
    }
}

TEST_F(ImageLoad, ReadsPcxAndWmfThroughTheFallback)
{
    if (!canReadLegacyPictures())
        GTEST_SKIP() << "built without ImageMagick";
    writeFile(path("cover.pcx"), pcx(30, 20, qRgb(200, 40, 10)));
    const QImage fromPcx = loadPicture(path("cover.pcx"));
    ASSERT_FALSE(fromPcx.isNull());
    EXPECT_EQ(fromPcx.size(), QSize(30, 20));
    // The three channels differ, so planes read in the wrong order would show up here.
    EXPECT_EQ(fromPcx.pixelColor(15, 10).rgb(), qRgb(200, 40, 10));

    writeFile(path("drawing.wmf"), wmf());
    const QImage fromWmf = loadPicture(path("drawing.wmf"));
    ASSERT_FALSE(fromWmf.isNull());
    EXPECT_GT(fromWmf.width(), fromWmf.height()); // 1 x 0.5 inch
    // The rendered size is left to the loader, so the test looks at the proportions and the centre
    // pixel, which the rectangle covers. The colour bounds are loose for the same reason: clearly
    // red is enough.
    const QColor middle = fromWmf.pixelColor(fromWmf.width() / 2, fromWmf.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}
