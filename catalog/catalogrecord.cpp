// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrecord.h"

namespace panelry {

namespace {

Schema makeCatalogSchema()
{
    using T = FieldType;
    Schema s;
    s.table = QStringLiteral("Catalog");
    // Declaration order is the exchange order; cf:: follows it.
    const struct {
        const char* name;
        FieldType type;
        int width;
    } fields[] = {
        { "Title", T::Text, 100 },
        { "LendDate", T::Text, 20 },
        { "BuyPrice", T::Decimal, 0 },
        { "GivenTo", T::Text, 50 },
        { "DateGiven", T::Text, 20 },
        { "Category", T::Text, 80 },
        { "Artist", T::Text, 80 },
        { "LentTo", T::Text, 50 },
        { "Location", T::Text, 80 },
        { "Length", T::Text, 25 },
        { "Media", T::Text, 80 },
        { "Value", T::Decimal, 0 },
        { "Label", T::Text, 50 },
        { "CopyDate", T::Text, 50 },
        { "Engineer", T::Text, 50 },
        { "Custom1", T::Text, 50 },
        { "Producer", T::Text, 80 },
        { "Custom2", T::Text, 50 },
        { "Condition", T::Text, 80 },
        { "GraphicFile", T::Text, 120 },
        { "Deleted", T::Byte, 0 },
        { "CreatedDate", T::Long, 0 },
        { "CreatedTime", T::Long, 0 },
        { "ChangedDate", T::Long, 0 },
        { "ChangedTime", T::Long, 0 },
        { "ArtistKey", T::Text, 80 },
        { "TitleKey", T::Text, 50 },
        { "ListByStars", T::Byte, 0 },
        { "Contents", T::Text, 3000 },
        { "Rating", T::Text, 30 },
        { "Songs", T::Text, 5000 },
    };
    static_assert(std::size(fields) == cf::Count);
    for (const auto& f : fields)
        s.fields.push_back({ QString::fromLatin1(f.name), f.type, f.width });

    // The key table: components, no case, optional.
    const struct {
        const char* name;
        std::vector<int> fields;
        bool noCase;
        bool optional;
    } keys[] = {
        { "CreatedKey", { cf::CreatedDate, cf::CreatedTime, cf::Deleted }, false, false },
        { "LendDateKey", { cf::LendDate, cf::Title }, true, true },
        { "DeleteKey", { cf::Deleted }, true, true },
        { "GivenToKey", { cf::GivenTo, cf::Title }, true, true },
        { "DateGivenKey", { cf::DateGiven, cf::Title }, true, true },
        { "TitleKeyKey", { cf::Title, cf::Category, cf::Artist }, true, true },
        { "ArtistKeyKey", { cf::Artist, cf::Title, cf::Category }, true, true },
        { "LocationKey", { cf::Location, cf::Title, cf::Category }, true, true },
        { "MediaKey", { cf::Media, cf::Title, cf::Category }, true, true },
        { "CopyDateKey", { cf::CopyDate, cf::Title }, true, true },
        { "CategoryKey", { cf::Category, cf::Title }, true, true },
        { "LentToKey", { cf::LentTo, cf::Title }, true, true },
        { "Custom2Key", { cf::Custom2, cf::Title }, true, true },
        { "LengthKey", { cf::Length, cf::Title }, true, true },
        { "ProducerKey", { cf::Producer, cf::Title }, true, true },
        { "EngineerKey", { cf::Engineer, cf::Title }, true, true },
        { "LabelKey", { cf::Label, cf::Title }, true, true },
        { "Custom1Key", { cf::Custom1, cf::Title }, true, true },
        { "ConditionKey", { cf::Condition, cf::Title }, true, true },
        { "RatingKey", { cf::Rating, cf::Title, cf::Artist }, true, true },
        { "ValueKey", { cf::Value, cf::Title }, true, true },
    };
    static_assert(std::size(keys) == ck::Count);
    for (const auto& k : keys)
        s.keys.push_back({ QString::fromLatin1(k.name), k.fields, k.noCase, k.optional });

    // The browse list's lines, in title-line order, and what opening the file
    // needs besides them (the purge's Title, the drop-downs' Artist). Deleted
    // stays out: DeleteKey holds the flagged records, and another program that
    // flips the flag needs no collation of ours for it.
    s.listIndexes.push_back(
        { QStringLiteral("ListLines"), { cf::TitleKey }, { cf::ArtistKey, cf::Category, cf::Artist, cf::Title } });
    // What the collection's figures are summed from, live records first: a scan
    // of the table would read every record's long texts' pages with it. No text
    // orders it, so it needs no collation of ours either.
    s.listIndexes.push_back({ QStringLiteral("FigureLines"), { cf::Deleted },
        { cf::Title, cf::Category, cf::Artist, cf::Condition, cf::LendDate, cf::Value, cf::BuyPrice, cf::Length } });
    // The browse list's lines in publisher-line order, as the title lines above:
    // the list sorted by publisher is then read in its order, not sorted.
    s.listIndexes.push_back(
        { QStringLiteral("PublisherLines"), { cf::ArtistKey }, { cf::TitleKey, cf::Category, cf::Artist, cf::Title } });
    return s;
}

} // namespace

const Schema& catalogSchema()
{
    static const Schema schema = makeCatalogSchema();
    return schema;
}

void BuildKeys(CatalogRecord& record)
{
    const QString title = rtrimmed(record.text(cf::Title));
    const QString artist = rtrimmed(record.text(cf::Artist));
    // setText cuts to the field's width: 50 for TitleKey, 80 for ArtistKey.
    record.setText(cf::TitleKey, title + QStringLiteral(" (") + artist + QLatin1Char(')'));
    record.setText(
        cf::ArtistKey, artist.isEmpty() ? QString() : artist + QStringLiteral(" (") + title + QLatin1Char(')'));
}

} // namespace panelry
