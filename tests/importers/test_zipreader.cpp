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

// Packs generated parts with makeZip(), opens the archive from a temporary folder and compares
// what ZipArchive and ZipStream give back with the originals. Two generators supply the data:
// random bytes, which hardly compress, and repeated markup, which compresses well. Later tests
// cover the bounds on unpacking, the rule for part names and the checksum, and hold reading whole
// and streaming to the same results.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Adds whole lines of 38 bytes until the size is reached, then cuts: for 100 bytes it builds three
// lines, 114 bytes, and keeps the first 100. A size of 0 gives an empty array.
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
    // The sizes lie on and just beside the chunk border, where a loop that is off by one would
    // lose or repeat a byte. Each size is packed as text, as noise and stored without compression,
    // and the size in the name keeps the names distinct for find().
    for (const qsizetype size : { qsizetype(0), qsizetype(1), Chunk - 1, Chunk, Chunk + 1, 3 * Chunk, 5 * Chunk + 17 }) {
        parts.push_back({ "text/" + QByteArray::number(size), text(size) });
        parts.push_back({ "noise/" + QByteArray::number(size), noise(size) });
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
        EXPECT_EQ(out.size(), part.data.size());
        // Compares inside EXPECT_TRUE so that a mismatch does not print megabytes of data; the
        // size check above gives the useful hint.
        EXPECT_TRUE(out == part.data);
    }
}

// What counts is a whole path segment: "..name.png" only begins with dots and passes, while a "."
// or ".." segment, a leading slash, a backslash, a drive letter or an empty name does not.
TEST(ZipReader, NamesThatCouldLeaveAFolderAreNoPlainNames)
{
    for (const char* name : { "images/a.png", "tellico.xml", "a/b/c.jpg", "..name.png" })
        EXPECT_TRUE(ZipArchive::isPlainName(QString::fromLatin1(name))) << name;
    for (const char* name : { "../a.png", "images/../../a.png", "/etc/passwd", "images\\a.png", "C:/x.png", "./a.png", "" })
        EXPECT_FALSE(ZipArchive::isPlainName(QString::fromLatin1(name))) << name;
}

TEST(ZipReader, WhatTheDiskCannotHoldIsNotUnpacked)
{
    std::vector<ZipPart> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back({ "part" + QByteArray::number(i), noise(300 * 1024) });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.zip"));
    testfiles::writeBytes(path, makeZip(parts));
    ZipLimits limits;
    // The room is shared by all reads from one archive. Three parts take 921,600 of 1,048,576
    // bytes, which leaves 126,976, too little for a fourth of 307,200. Noise is used so that the
    // limit on the compression ratio plays no part.
    limits.roomBytes = 1 << 20;
    ZipArchive zip;
    ASSERT_TRUE(zip.open(path, limits).ok());
    QByteArray out;
    int read = 0;
    Status last;
    for (const ZipArchive::Entry& entry : zip.entries()) {
        last = zip.read(entry, out);
        read += last.ok() ? 1 : 0;
    }
    EXPECT_EQ(read, 3) << "three parts of 300 KB fit in 1 MB free, the fourth does not";
    EXPECT_TRUE(last.osText.contains(QStringLiteral("unpacks to more than the 1 MB free on the disk")))
        << last.osText.toStdString();
}

// A part read as a stream comes out as read whole, and breaks the same rules at
// the same point: a bomb fails the read that would pass its bound, whatever size
// the reader asks for.
TEST(ZipReader, APartStreamedIsThePartReadWhole)
{
    constexpr qsizetype Mb = 1 << 20;
    // The ratio rule has a floor of 16 MB: 8 MB of zeros pack far smaller than a hundredth and are
    // still accepted, while 40 MB of one letter go past the floor and are refused. A wrong
    // declared size is caught at any size, compressed or stored.
    const struct {
        const char* what;
        ZipPart part;
        const char* refusal; // nullptr: read whole
    } cases[] = {
        { "XML", { "tellico.xml", text(5 * Mb + 3) }, nullptr },
        { "noise", { "noise", noise(Mb + 1) }, nullptr },
        { "stored", { "stored", noise(Mb), false }, nullptr },
        { "empty", { "empty", {} }, nullptr },
        { "small and very even", { "zeros", QByteArray(8 * Mb, '\0') }, nullptr },
        { "claiming a small size", { "bomb", QByteArray(8 * Mb, '\0'), true, 0, 1000 },
            "unpacks to more than the 1000 bytes its table of contents declares" },
        { "stored, claiming a small size", { "stored", noise(Mb), false, 0, 1000 },
            "unpacks to more than the 1000 bytes its table of contents declares" },
        { "a thousand times its packed size", { "bomb", QByteArray(40 * Mb, 'A') },
            "unpacks to more than 100 times its packed size" },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("part.zip"));
        testfiles::writeBytes(path, makeZip({ c.part }));
        // Two archives on the same file, because an archive counts what it has unpacked and the
        // first read should not use up the room of the second.
        ZipArchive zip, again;
        ASSERT_TRUE(zip.open(path).ok());
        ASSERT_TRUE(again.open(path).ok());
        QByteArray whole;
        const Status read = zip.read(zip.entries().front(), whole);
        Status opened;
        std::unique_ptr<ZipStream> stream = again.stream(again.entries().front(), opened);
        ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
        QByteArray streamed;
        // An odd size that does not divide 64 KB, so reads fall across the reader's chunk borders.
        char block[7777];
        // Ends on 0 as well as on a negative result, so the loop cannot tell the end of the part
        // from a failure. finish() gives the verdict.
        for (qint64 n; (n = stream->read(block, sizeof block)) > 0;)
            streamed.append(block, n);
        const Status finished = stream->finish();
        if (!c.refusal) {
            ASSERT_TRUE(read.ok()) << read.osText.toStdString();
            ASSERT_TRUE(finished.ok()) << finished.osText.toStdString();
            EXPECT_TRUE(streamed == c.part.data);
            EXPECT_TRUE(whole == c.part.data);
            continue;
        }
        EXPECT_TRUE(read.osText.contains(QString::fromUtf8(c.refusal))) << read.osText.toStdString();
        EXPECT_TRUE(finished.osText.contains(QString::fromUtf8(c.refusal))) << finished.osText.toStdString();
        // A failed read() leaves nothing in its output, whereas a stream has already handed out
        // blocks by the time it fails. That is why finish() must be checked before streamed data
        // is relied on.
        EXPECT_TRUE(whole.isEmpty());
        EXPECT_LE(streamed.size(), 16 * Mb + 64 * 1024) << "no more than the ratio's floor handed on";
    }
}

// A part whose bytes were changed after zipping is told by its checksum at its
// end, when streamed as when read whole.
TEST(ZipReader, AChangedPartFailsAtItsEnd)
{
    const QByteArray data = text(200 * 1024);
    QByteArray zip = makeZip({ { "tellico.xml", data, false } });
    // The part is stored uncompressed, so its bytes can be found in the archive as they are.
    // Overwriting one letter keeps every size right and leaves only the checksum to notice.
    zip[zip.indexOf(data) + 100] = 'Q';
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("part.zip"));
    testfiles::writeBytes(path, zip);
    ZipArchive archive;
    ASSERT_TRUE(archive.open(path).ok());
    Status opened;
    std::unique_ptr<ZipStream> stream = archive.stream(archive.entries().front(), opened);
    ASSERT_TRUE(opened.ok());
    // Called without a single read(): finish() has to go through the rest of the part itself to
    // reach the checksum.
    const Status finished = stream->finish();
    EXPECT_TRUE(finished.osText.contains(QStringLiteral("checksum does not match"))) << finished.osText.toStdString();
}

} // namespace
} // namespace panelry::test
