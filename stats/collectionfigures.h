// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a collection: entries, value, buy price and gain, in total and
// per category, publisher, condition and year of the buy date, and the most
// valuable entries. One pass over the catalogue file gathers them; each entry
// keeps its record position and its group in every grouping, so the entries of
// any group (or of several) can be listed without reading the file again.
#pragma once

#include "catalog/catalogrecord.h"
#include "values/status.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace panelry {

// Sums in hundredths; the gain is what the entries are worth over what they cost.
struct Figures {
    qint64 entries = 0;
    qint64 value = 0;
    qint64 buyPrice = 0;
    qint64 gain() const { return value - buyPrice; }
    void add(qint64 entryValue, qint64 entryBuyPrice)
    {
        ++entries;
        value += entryValue;
        buyPrice += entryBuyPrice;
    }
    Figures& operator+=(const Figures& other);
    friend bool operator==(const Figures&, const Figures&) = default;
};

enum class Grouping { Category, Publisher, Condition, BuyYear };
inline constexpr int GroupingCount = 4;
inline constexpr std::array<Grouping, GroupingCount> AllGroupings
    = { Grouping::Category, Grouping::Publisher, Grouping::Condition, Grouping::BuyYear };

// One live entry as the figures need it.
struct FigureEntry {
    qint64 position = 0;
    qint64 value = 0;
    qint64 buyPrice = 0;
    std::array<int, GroupingCount> group {}; // index into CollectionFigures::groups
};

// One distinct value of a grouping: its text (blank for the entries without
// one; a year as digits, blank for no or no valid buy date) and its figures.
struct Group {
    QString text;
    Figures figures;
};

// An entry of the most valuable ones, with what a list of them shows.
struct ValuableEntry {
    qint64 position = 0;
    QString title, issue, publisher;
    qint64 value = 0;
    qint64 buyPrice = 0;
};

inline constexpr int MostValuableCount = 20;

struct CollectionFigures {
    Figures totals;
    std::vector<FigureEntry> entries; // physical order
    std::array<std::vector<Group>, GroupingCount> groups; // in order of first appearance
    std::vector<ValuableEntry> mostValuable; // by value, highest first; entries worth nothing left out

    const std::vector<Group>& groupsOf(Grouping grouping) const { return groups[size_t(grouping)]; }
    // Record positions of the entries in any of `groupIndexes` of `grouping`, in physical order.
    std::vector<qint64> positionsIn(Grouping grouping, const std::vector<int>& groupIndexes) const;
};

// The year of a buy date as the field stores it (the digits of a day number);
// 0 when it holds no valid date.
int buyYear(QStringView lendDate);

// The live entries of an open catalogue: not flagged deleted (no deleted entry,
// superseded version or unsaved new entry), not the placeholder, with a title.
// The buffer is left as it is.
// `goOn` is told every few hundred entries how many have been read; false
// stops the gathering, which then returns ECANCELED with figures half made.
Status gatherFigures(CatalogFile& file, CollectionFigures& out, const std::function<bool(qint64 read)>& goOn = {});

} // namespace panelry
