// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace panelry;

// Pins down the catalogue's record layout, the two list lines derived from title and artist, and
// the trip of a record through a file. The schema tests compare field and key numbers with the
// names, types and order in the schema, since the rest of the code addresses fields by number.
// BuildKeys is run on in-memory records, and the last test writes a full record, clears the buffer
// and reads it back.
TEST(CatalogRecord, StoredFieldsFollowTheDeclarationOrder)
{
    const Schema& s = catalogSchema();
    // An ASSERT, because the loops below index the schema by field number and must not run on a
    // shorter list.
    ASSERT_EQ(int(s.fields.size()), int(cf::Count));
    const struct {
        int field;
        const char* name;
        FieldType type;
        int width;
    } spot[] = {
        {cf::Title, "Title", FieldType::Text, 100},     {cf::BuyPrice, "BuyPrice", FieldType::Decimal, 0},
        {cf::Value, "Value", FieldType::Decimal, 0},    {cf::GraphicFile, "GraphicFile", FieldType::Text, 120},
        {cf::Deleted, "Deleted", FieldType::Byte, 0},   {cf::CreatedDate, "CreatedDate", FieldType::Long, 0},
        {cf::ChangedTime, "ChangedTime", FieldType::Long, 0}, {cf::ArtistKey, "ArtistKey", FieldType::Text, 80},
        {cf::TitleKey, "TitleKey", FieldType::Text, 50}, {cf::ListByStars, "ListByStars", FieldType::Byte, 0},
        {cf::Contents, "Contents", FieldType::Text, 3000}, {cf::Rating, "Rating", FieldType::Text, 30},
        {cf::Songs, "Songs", FieldType::Text, 5000},
    };
    for (const auto& c : spot) {
        EXPECT_EQ(s.fields[size_t(c.field)].name, QString::fromLatin1(c.name));
        EXPECT_EQ(s.fields[size_t(c.field)].type, c.type) << c.name;
        // Only text fields have their width compared; the 0 beside the others is a filler.
        if (c.type == FieldType::Text) {
            EXPECT_EQ(s.fields[size_t(c.field)].width, c.width) << c.name;
        }
        // The name is looked up in lower case to show that case doesn't matter.
        EXPECT_EQ(s.fieldIndex(QString::fromLatin1(c.name).toLower()), c.field);
    }
    // The sum covers the text fields missing from the spot list: one wrong width among them
    // changes the total.
    int textWidths = 0;
    for (const FieldDef& f : s.fields)
        textWidths += f.type == FieldType::Text ? f.width : 0;
    EXPECT_EQ(textWidths, 9275);  // the 9301-byte record less its 26 bytes of numbers
}

TEST(CatalogRecord, KeysAreNamedInTableOrderAndAllButCreatedKeyAreNoCaseOptional)
{
    const Schema& s = catalogSchema();
    ASSERT_EQ(int(s.keys.size()), int(ck::Count));
    EXPECT_EQ(s.keyIndex("TitleKeyKey"), ck::TitleKeyKey);
    EXPECT_EQ(s.keyIndex("ValueKey"), ck::ValueKey);
    EXPECT_EQ(s.keys[ck::TitleKeyKey].fields, (std::vector<int> {cf::Title, cf::Category, cf::Artist}));
    EXPECT_EQ(s.keys[ck::CreatedKey].fields, (std::vector<int> {cf::CreatedDate, cf::CreatedTime, cf::Deleted}));
    EXPECT_EQ(s.keys[ck::RatingKey].fields, (std::vector<int> {cf::Rating, cf::Title, cf::Artist}));
    for (int k = 0; k < ck::Count; ++k) {
        // Expects false for CreatedKey and true for every other key, so a new key has to follow
        // the rule or be named here.
        EXPECT_EQ(s.keys[size_t(k)].noCase, k != ck::CreatedKey) << s.keys[size_t(k)].name.toStdString();
        EXPECT_EQ(s.keys[size_t(k)].optional, k != ck::CreatedKey) << s.keys[size_t(k)].name.toStdString();
    }
}

TEST(CatalogRecord, BuildKeysMakesBothListLines)
{
    const QString longTitle = QString(100, 'T');
    const QString longArtist = QString(80, 'A');
    const struct {
        QString title, artist, titleKey, artistKey;
    } cases[] = {
        {"Spider Tales", "Acme", "Spider Tales (Acme)", "Acme (Spider Tales)"},
        {"Spider Tales", "", "Spider Tales ()", ""},     // brackets even without a publisher
        {"Spider Tales", "   ", "Spider Tales ()", ""},  // a blank publisher is no publisher
        {"X   ", "Y   ", "X (Y)", "Y (X)"},
        {longTitle, "Acme", QString(50, 'T'), "Acme (" + QString(74, 'T')},
        {QString(47, 'T'), "Acme", QString(47, 'T') + " (A", "Acme (" + QString(47, 'T') + ")"},
        {"t", longArtist, "t (" + QString(47, 'A'), longArtist},
        {"", "Acme", " (Acme)", "Acme ()"},
    };
    CatalogRecord r(catalogSchema());
    for (const auto& c : cases) {
        r.clear();
        // Left-over text shows that BuildKeys empties the artist line when there is no artist,
        // rather than skipping it.
        r.setText(cf::ArtistKey, "stale");
        r.setText(cf::Title, c.title);
        r.setText(cf::Artist, c.artist);
        BuildKeys(r);
        EXPECT_EQ(r.text(cf::TitleKey), c.titleKey) << c.title.toStdString() << "/" << c.artist.toStdString();
        EXPECT_EQ(r.text(cf::ArtistKey), c.artistKey) << c.title.toStdString() << "/" << c.artist.toStdString();
    }
}

TEST(CatalogRecord, EveryFieldSurvivesTheFileAndAmountsStopAt99999_99)
{
    const QString path = QDir::current().absoluteFilePath("roundtrip.pnl");
    CatalogFile file;
    file.setName(path);
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    CatalogRecord& r = file.buffer();
    const Schema& s = catalogSchema();
    for (int f = 0; f < cf::Count; ++f) {
        // Texts fill their whole width, so a field stored even one character short would show. The
        // letter changes with the field number, which exposes swapped neighbours.
        if (s.fields[size_t(f)].type == FieldType::Text)
            r.setText(f, QString(s.fields[size_t(f)].width, QChar('a' + f % 26)));
        else
            r.setNumber(f, 100 + f);
    }
    // Amounts are in hundredths: 9999999 is 99999.99, the largest that fits, and one hundredth
    // more is held at that limit.
    r.setNumber(cf::Value, 9999999);
    r.setNumber(cf::BuyPrice, 10000000);  // 100000.00 does not fit
    EXPECT_EQ(r.number(cf::BuyPrice), 9999999);
    // A copy is needed because r refers to the file's own buffer, which clear and get overwrite.
    // Clearing it first means that a match can only come from the file.
    const CatalogRecord written = r;
    ASSERT_TRUE(file.add().ok());
    r.clear();
    ASSERT_TRUE(file.get(file.position()).ok());
    EXPECT_EQ(file.buffer(), written);
    EXPECT_EQ(file.buffer().image().size(), s.imageSize());
}
