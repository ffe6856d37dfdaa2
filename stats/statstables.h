// SPDX-License-Identifier: GPL-3.0-or-later
// The tables the statistics window shows, prints and saves: one row per group of
// a grouping (publishers: the 15 with the most entries, then the rest as one
// row), the most valuable entries, and the texts and amounts as they are shown.
#pragma once

#include "catalog/app.h"
#include "stats/collectionfigures.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace panelry {

inline constexpr int TopPublishers = 15;
inline const QString OthersLabel = QStringLiteral("Others");
inline const QString NoTextLabel = QStringLiteral("(none)");
inline const QString NoDateLabel = QStringLiteral("(no date)");

// What a chart measures and a table column holds.
enum class Measure { Entries, Value, BuyPrice, Gain };
inline constexpr Measure AllMeasures[] = { Measure::Entries, Measure::Value, Measure::BuyPrice, Measure::Gain };
QString measureName(Measure measure); // "Entries", "Total Value", ...
qint64 measureOf(const Figures& figures, Measure measure);

// One row: a group, or several folded into one ("Others").
struct StatsRow {
    QString label;
    Figures figures;
    std::vector<int> groups; // indexes into CollectionFigures::groupsOf(grouping)
};

struct StatsTable {
    Grouping grouping = Grouping::Category;
    QString heading; // the caption of the first column: "Category", "Year of Buy Date"
    std::vector<StatsRow> rows;
};

// Categories and conditions in the order of their texts (letter case aside),
// publishers by entries (then value), years in order; the blank group last.
StatsTable groupTable(const CollectionFigures& figures, Grouping grouping, const Captions& captions);

// The menu text of a grouping: "By Category", "By Year of Buy Date".
QString groupingTitle(Grouping grouping, const Captions& captions);
QString groupingHeading(Grouping grouping, const Captions& captions);

// The text of the main window's tab listing the entries of a row: Publisher "Marvel".
QString rowTabText(const StatsTable& table, const StatsRow& row);

// "$1,234.50", "-$12.00", "$0.00"
QString amountText(qint64 hundredths);
// "1,234"
QString countText(qint64 count);
// The figure as the table shows it.
QString measureText(const Figures& figures, Measure measure);

// The table as comma-delimited text: a heading line, one line per row, and a
// closing "Total" line; amounts as plain decimals ("1234.50") so a spreadsheet
// reads them as numbers. Lines end with CR LF.
QByteArray tableCsv(const StatsTable& table, const Figures& total);
QByteArray mostValuableCsv(const std::vector<ValuableEntry>& entries, const Captions& captions);

} // namespace panelry
