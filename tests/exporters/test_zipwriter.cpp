// SPDX-License-Identifier: GPL-3.0-or-later
// The zip writer against the careful zip reader of the importers: every part
// comes back byte for byte, deflated or stored, whatever its name.
#include "exporters/zipwriter.h"
#include "importers/zipreader.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace panelry::test {
namespace {

// Writes archives into a temporary folder and reads them back with ZipArchive, so writer and
// reader check each other. One test calls create, then add for each part, then finish, and
// compares entry count, contents and storage method. The other checks that create fails on a path
// that is already taken and leaves that file's bytes alone.
TEST(ZipWriter, EveryPartComesBackAsItWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    QByteArray noise(50000, Qt::Uninitialized);
    // The fixed seed gives the same noise on each run, so the choice between deflating and storing
    // it cannot vary.
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = char(rng.bounded(256));
    const std::vector<std::pair<QString, QByteArray>> parts = {
        { QStringLiteral("tellico.xml"), QByteArray(100000, 'x') }, // deflates well
        { QStringLiteral("images/noise.jpeg"), noise }, // does not: stored
        { QStringLiteral("images/empty.png"), QByteArray() },
        { QString::fromUtf8("images/Zoë ドラゴン.png"), QByteArray("named in UTF-8") },
    };
    ZipWriter zip;
    ASSERT_TRUE(zip.create(path).ok());
    for (const auto& [name, bytes] : parts)
        ASSERT_TRUE(zip.add(name, bytes).ok());
    ASSERT_TRUE(zip.finish().ok());

    ZipArchive read;
    const Status opened = read.open(path);
    ASSERT_TRUE(opened.ok()) << opened.osText.toStdString();
    ASSERT_EQ(read.entries().size(), parts.size());
    for (const auto& [name, bytes] : parts) {
        SCOPED_TRACE(name.toStdString());
        const ZipArchive::Entry* entry = read.find(name);
        ASSERT_NE(entry, nullptr);
        QByteArray back;
        ASSERT_TRUE(read.read(*entry, back).ok());
        EXPECT_EQ(back, bytes);
    }
    // 100,000 equal bytes must shrink below 1,000, which a stored part could not do. Method 0 is
    // the ZIP code for stored, expected for noise that deflate cannot shrink.
    EXPECT_LT(read.find(QStringLiteral("tellico.xml"))->compressedSize, 1000);
    EXPECT_EQ(read.find(QStringLiteral("images/noise.jpeg"))->method, 0);
}

TEST(ZipWriter, AnExistingFileIsNotWrittenOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("there.zip"));
    QFile there(path);
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.write("mine");
    // Closing flushes the four bytes to disk before the writer tries the path, and lets the same
    // QFile be reopened for reading.
    there.close();
    ZipWriter zip;
    EXPECT_FALSE(zip.create(path).ok());
    ASSERT_TRUE(there.open(QIODevice::ReadOnly));
    EXPECT_EQ(there.readAll(), QByteArray("mine"));
}

} // namespace
} // namespace panelry::test
