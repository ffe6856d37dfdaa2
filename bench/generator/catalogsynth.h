// SPDX-License-Identifier: GPL-3.0-or-later
// Deterministic synthetic catalogues for the benchmarks. The same count and seed
// give the same entries on every machine (the random numbers come from
// std::mt19937, whose sequence is fixed; no std:: distributions, whose are not).
//
// Each entry: a title of 5 to 60 characters from a word list; one of about 200
// publishers and about 30 categories; series, group, issue number and date,
// artist, writer, editor, condition and location from small pools; a value and a
// buy price up to 999.99; a purchase date as day-number digits; history and story
// texts of 0 to 3,000 characters each; a picture path on every tenth entry;
// Created = Changed; Deleted = 0; TitleKey and ArtistKey built by BuildKeys.
#pragma once

#include "catalog/catalogrecord.h"

#include <QString>
#include <memory>
#include <vector>

namespace panelry::bench {

inline constexpr quint32 StandardSeed = 1801;

std::vector<CatalogRecord> generateRecords(int count, quint32 seed);

// The same entries one at a time, for runs too long to hold them all: the n-th
// call of next() fills the n-th entry that generateRecords would give.
class RecordStream {
public:
    explicit RecordStream(quint32 seed);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    void next(CatalogRecord& r);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Adds `count` generated entries to the open `file` inside one transaction (no
// placeholder record first; a created file has none).
Status generateCatalog(CatalogFile& file, int count, quint32 seed);

// The path of a catalogue of `count` entries made with StandardSeed, kept in
// $PANELRY_BENCH_DATA (or the system's temporary folder) as catalog-<count>.pnl
// and generated when it is missing or unreadable. Empty when it cannot be made.
QString standardCatalog(int count);

} // namespace panelry::bench
