// SPDX-License-Identifier: GPL-3.0-or-later
// The example collection that first-time users open: it must import cleanly, look
// like a real collection and name only covers that ship with it.
#include "catalog/catalogrecord.h"
#include "exchange/conversion.h"
#include "support/filebytes.h"
#include "support/scanbound.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

using namespace panelry;
using panelry::test::ScanBound;

namespace {

// Imports the example CSV from the resources folder into a temporary catalogue, walks its records,
// then exports it and expects the original bytes back. The walk checks each entry and gathers
// counts and sets, which are compared with minimums afterwards to show that the collection is
// varied. The import has to come first, as both the walk and the export work on the catalogue it
// makes.
QString resources()
{
    return QDir::cleanPath(QStringLiteral(PANELRY_TEST_DATA "/../../resources"));
}

using testfiles::contents;

} // namespace

TEST(ExampleCollection, ImportsToAVariedCollectionAndExportsBackByteForByte)
{
    QTemporaryDir dir;
    const QString csv = resources() + QStringLiteral("/example.csv");
    const QString pnl = dir.filePath(QStringLiteral("Example.pnl"));
    ConversionObserver quiet;
    ASSERT_TRUE(importFromCsv(csv, pnl, quiet));

    CatalogFile file;
    file.setName(pnl);
    ASSERT_TRUE(file.open(Access::ReadOnly));
    ASSERT_TRUE(file.setToStart());
    // Steps onto the placeholder, so the loop below starts at the first real entry and entries
    // does not count it.
    ASSERT_TRUE(file.next());
    EXPECT_TRUE(file.buffer().isBlank(cf::Title)) << "the first record is the placeholder";
    EXPECT_NE(file.buffer().number(cf::CreatedDate), 0);

    int entries = 0, withHistory = 0, withStory = 0;
    QSet<QString> categories, publishers, covers;
    ScanBound bound("the example's entries", file.records());
    while (file.next() && bound.more()) {
        const Record& r = file.buffer();
        SCOPED_TRACE(r.text(cf::Title).toStdString());
        ++entries;
        EXPECT_FALSE(r.isBlank(cf::Title));
        EXPECT_EQ(r.number(cf::Deleted), 0);
        EXPECT_GT(r.number(cf::Value), 0);
        EXPECT_LE(r.text(cf::Rating).size(), 15) << "more than the edition entry takes";
        // Keys are rebuilt on a copy and compared with the stored ones, so keys that the import
        // left out or built differently are noticed.
        Record keyed = r;
        BuildKeys(keyed);
        EXPECT_EQ(keyed.text(cf::TitleKey), r.text(cf::TitleKey));
        EXPECT_EQ(keyed.text(cf::ArtistKey), r.text(cf::ArtistKey));
        categories << r.text(cf::Category);
        publishers << r.text(cf::Artist);
        withHistory += !r.isBlank(cf::Contents);
        withStory += !r.isBlank(cf::Songs);
        if (!r.isBlank(cf::GraphicFile)) {
            covers << r.text(cf::GraphicFile);
            EXPECT_TRUE(QDir::isRelativePath(r.text(cf::GraphicFile)));
            // A null image means the cover is absent or cannot be decoded; either fails.
            EXPECT_FALSE(QImage(resources() + QStringLiteral("/pictures/") + r.text(cf::GraphicFile)).isNull());
        }
    }
    EXPECT_GE(entries, 60);
    EXPECT_GE(categories.size(), 5);
    EXPECT_GE(publishers.size(), 5);
    EXPECT_GE(withHistory, 5);
    EXPECT_GE(withStory, 5);
    EXPECT_GE(covers.size(), 3);
    // Closed before the export, which opens the same catalogue by its path.
    file.close();

    const QString back = dir.filePath(QStringLiteral("Example.CSV"));
    ASSERT_TRUE(exportToCsv(pnl, back, quiet));
    EXPECT_EQ(contents(back), contents(csv));
}
