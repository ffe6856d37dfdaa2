// SPDX-License-Identifier: GPL-3.0-or-later
// The printed statistics: the collection's totals, a table per grouping and the
// most valuable entries, through the report engine like every other report (the
// page range, the preview, the printer). The layout is a report definition.
#pragma once

#include "print/reportrun.h"
#include "stats/collectionfigures.h"

namespace panelry {

// Detail bands of the layout.
namespace statsband {
enum : int { Section, Row, Total, EntrySection, Entry }; // a section: its title and column headings
}

ReportDef statisticsReportLayout(const QString& catalogName);
// Prints every section into `report`.
Status printStatistics(Report& report, const CollectionFigures& figures, const Captions& captions);
// Asks for the pages, prints, previews; printed when the user chooses Print there.
ReportRunResult runStatisticsReport(App& app, const CollectionFigures& figures);

} // namespace panelry
