// SPDX-License-Identifier: GPL-3.0-or-later
// A record layout as data: fields with their types and widths, keys with their
// components. The record layer, the record image and the exchange formats all
// work from one of these; nothing here knows what the fields mean.
#pragma once

#include <QString>
#include <vector>

namespace panelry {

enum class FieldType {
    Text, // fixed width in characters, blank padded
    Decimal, // exact hundredths, 7 digits with 2 places: -9999999..9999999
    Byte, // unsigned 8-bit
    Long, // signed 32-bit (day numbers, times)
};

struct FieldDef {
    QString name; // e.g. "Title"
    FieldType type = FieldType::Text;
    int width = 0; // characters for Text; ignored otherwise
};

struct KeyDef {
    QString name; // e.g. "TitleKeyKey"
    std::vector<int> fields; // component field indexes, in order
    bool noCase = false;
    bool optional = false; // records whose components are all blank or zero stay out
};

// An index that is no key: it holds the few fields a list is built from, ordered
// by `order` and then by record position, so the list can be read from it in its
// own order without touching the wide rows. Text compares as the no-case keys
// and the in-memory lists do; every record is in it.
struct ListIndexDef {
    QString name;
    std::vector<int> order; // component fields giving the order, before position
    std::vector<int> carried; // further fields held for reading, after position
};

// Characters a field takes in the fixed-width record image: its width for text,
// otherwise the digits of its range with a sign place where it can be negative
// (Decimal 8, Byte 3, Long 11).
int imageWidth(const FieldDef& field);

struct Schema {
    QString table; // SQL table name
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;
    std::vector<ListIndexDef> listIndexes;

    int fieldIndex(const QString& name) const; // -1 when unknown
    int keyIndex(const QString& name) const; // -1 when unknown
    // Characters of the fixed-width record image (see Record::image): the sum of
    // imageWidth over the fields.
    int imageSize() const;
};

} // namespace panelry
