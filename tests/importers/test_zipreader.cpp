// SPDX-License-Identifier: GPL-3.0-or-later
// The zip reader gives back exactly what was packed, whatever its size against
// the reader's own chunks, and names every part as the archive does.
#include "importers/zipreader.h"
#include "support/filebytes.h"
#include "zipbuilder.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

// Packs known bytes with makeZip, writes the archive to a temporary folder, opens it with
// ZipArchive and compares what read() returns with what went in. noise() supplies data that hardly
// compresses and text() data that compresses well. Both depend on nothing but the size, the noise
// through its fixed seed, so a failure repeats exactly. The later tests check which names count as
// plain and how the limit on the whole archive counts across reads.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(7);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// The loop overshoots by up to one line and left() cuts back to the exact size; size 0 skips the
// loop and gives empty data.
QByteArray text(qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += "<entry><title>A comic</title></entry>\n";
    return bytes.left(size);
}

TEST(ZipReader, EveryPartComesBackAsItWasPacked)
{
    constexpr qsizetype Chunk = 64 * 1024;
    std::vector<ZipPart> parts;
    for (const qsizetype size : { qsizetype(0), qsizetype(1), Chunk - 1, Chunk, Chunk + 1, 3 * Chunk, 5 * Chunk + 17 }) {
        parts.push_back({ "text/" + QByteArray::number(size), text(size) });
        parts.push_back({ "noise/" + QByteArray::number(size), noise(size) });
        // The false switches deflate off, so the bytes go in unchanged under method 0.
        parts.push_back({ "stored/" + QByteArray::number(size), noise(size), false });
    }
    // Highly compressible: the last compressed chunk unpacks to far more than one
    // output chunk, which must still be handed on after the input is used up.
    parts.push_back({ "zeros", QByteArray(4 << 20, '\0') });
    parts.push_back({ QString::fromUtf8("images/Zoë ☂.png").toUtf8(), "picture" });

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.zip"));
    testfiles::writeBytes(path, makeZip(parts));
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path).ok());
    ASSERT_EQ(zip.entries().size(), parts.size());
    for (const ZipPart& part : parts) {
        const QString name = QString::fromUtf8(part.name);
        SCOPED_TRACE(name.toStdString());
        const ZipArchive::Entry* entry = zip.find(name);
        ASSERT_NE(entry, nullptr);
        QByteArray out;
        const Status read = zip.read(*entry, out);
        ASSERT_TRUE(read.ok()) << read.osText.toStdString();
        // The sizes are compared apart so that a mismatch prints two numbers; the content check
        // reports only true or false, not megabytes of bytes.
        EXPECT_EQ(out.size(), part.data.size());
        EXPECT_TRUE(out == part.data);
    }
}

TEST(ZipReader, NamesThatCouldLeaveAFolderAreNoPlainNames)
{
    // "..name.png" is plain because the two dots only begin a longer name; they are not a whole
    // path component.
    for (const char* name : { "images/a.png", "tellico.xml", "a/b/c.jpg", "..name.png" })
        EXPECT_TRUE(ZipArchive::isPlainName(QString::fromLatin1(name))) << name;
    for (const char* name : { "../a.png", "images/../../a.png", "/etc/passwd", "images\\a.png", "C:/x.png", "./a.png", "" })
        EXPECT_FALSE(ZipArchive::isPlainName(QString::fromLatin1(name))) << name;
}

TEST(ZipReader, TheWholeArchiveHasACapToo)
{
    std::vector<ZipPart> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back({ "part" + QByteArray::number(i), QByteArray(300 * 1024, 'x') });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.zip"));
    testfiles::writeBytes(path, makeZip(parts));
    ZipLimits limits;
    // The cap counts unpacked bytes, since 300 KB of one letter deflates to very little. Three
    // parts make 921,600 of 1,048,576 bytes; a fourth would make 1,228,800.
    limits.maxTotalBytes = 1 << 20;
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path, limits).ok());
    QByteArray out;
    int read = 0;
    for (const ZipArchive::Entry& entry : zip.entries())
        read += zip.read(entry, out).ok() ? 1 : 0;
    EXPECT_EQ(read, 3) << "three parts of 300 KB fit in 1 MB, the fourth does not";
}

} // namespace
} // namespace panelry::test
