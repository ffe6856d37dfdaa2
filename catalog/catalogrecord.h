// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue record: one comic per record. The field names were laid out for a
// general collection catalogue, so several do not say what they hold (Artist is
// the publisher, Label the artist, Location the series, LentTo the storage place,
// LendDate the purchase date); the captions say it.
#pragma once

#include "store/record.h"
#include "store/recordfile.h"
#include "store/schema.h"

namespace panelry {

// Stored fields in declaration order (the exchange layout follows it). The groups
// Created and Changed are the date/time pairs that follow them.
namespace cf {
enum Field : int {
    Title,
    LendDate,
    BuyPrice,
    GivenTo,
    DateGiven,
    Category,
    Artist,
    LentTo,
    Location,
    Length,
    Media,
    Value,
    Label,
    CopyDate,
    Engineer,
    Custom1,
    Producer,
    Custom2,
    Condition,
    GraphicFile,
    Deleted,
    CreatedDate,
    CreatedTime,
    ChangedDate,
    ChangedTime,
    ArtistKey,
    TitleKey,
    ListByStars,
    Contents,
    Rating,
    Songs,
    Count
};
} // namespace cf

// Keys in the order of the key table.
namespace ck {
enum Key : int {
    CreatedKey,
    LendDateKey,
    DeleteKey,
    GivenToKey,
    DateGivenKey,
    TitleKeyKey,
    ArtistKeyKey,
    LocationKey,
    MediaKey,
    CopyDateKey,
    CategoryKey,
    LentToKey,
    Custom2Key,
    LengthKey,
    ProducerKey,
    EngineerKey,
    LabelKey,
    Custom1Key,
    ConditionKey,
    RatingKey,
    ValueKey,
    Count
};
} // namespace ck

const Schema& catalogSchema();

// The catalogue's list indexes (Schema::listIndexes): the title lines in
// order, the fields of the collection's figures, the publisher lines in order.
inline constexpr int ListLinesIndex = 0;
inline constexpr int FigureLinesIndex = 1;
inline constexpr int PublisherLinesIndex = 2;

// Marks a SQLite file as a catalogue of ours, and its layout version.
inline constexpr qint32 CatalogApplicationId = 0x504e4c31; // "PNL1"
inline constexpr int CatalogFormatVersion = 2; // 2: no-case keys fold to lower case

using CatalogRecord = Record;

// A catalogue file: a record file with the catalogue schema.
class CatalogFile : public RecordFile {
public:
    CatalogFile()
        : RecordFile(catalogSchema(), CatalogApplicationId, CatalogFormatVersion)
    {
    }
};

// Computes TitleKey and ArtistKey of `record` from its Title and Artist.
void BuildKeys(CatalogRecord& record);

} // namespace panelry
