// SPDX-License-Identifier: GPL-3.0-or-later
// The one run that every printed output goes through: a progress window driven
// by a timer, a record view over the catalogue in the order of one key and
// restricted by a filter, the page-range question before the first page, one
// or more detail bands per record, the preview when all records are done, and
// printing only when the user confirms there.
#pragma once

#include "catalog/app.h"
#include "report/report.h"
#include "store/recordfile.h"
#include "widgets/windowdef.h"

#include <functional>
#include <vector>

namespace panelry {

inline constexpr int RecordsPerCycle = 25;
// The divisor of the progress percentage, whatever the number of records: the
// bar moves by 1 % every 5 records and is full from the 500th on.
inline constexpr int RecordsToProcess = 500;

// What one report procedure brings to the common run.
struct ReportRun {
    QString title = QStringLiteral("Generating Report"); // caption of the progress window
    ReportDef layout;
    int key = -1; // ck:: key; -1 = no order set (physical order)
    std::vector<Condition> filter; // every condition must hold
    // Prints the band(s) of the record in the catalogue's buffer.
    std::function<Status(Report&, const CatalogRecord&)> printRecord;
    // Printed once after the last record of a completed run (a totals band).
    std::function<Status(Report&)> afterRecords;
};

enum class RunEnd {
    Empty, // no record passed the filter: no dialog, no page, no message
    RangeCancelled, // the page-range dialog was cancelled: nothing generated
    Cancelled, // the user stopped the run: the pages made so far are dropped
    Completed, // every record printed and previewed
    Failed, // a page could not be written: the user was told, nothing printed
};

struct ReportRunResult {
    RunEnd end = RunEnd::Empty;
    int recordsPrinted = 0;
    int pages = 0;
    bool printRequested = false; // the user chose Print in the preview
    PrintOutcome print; // what printing did, when it was requested
};

// The progress window as a table for buildWindow.
const WindowDef& progressWindowDef();

// "  5% Completed": the percentage right-aligned in three places.
QString percentText(int percent);
// The percentage shown after `recordsRead` records: whole percent of 500, at most 100.
int percentProgress(int recordsRead);

// A report value source over a record: a value name is a field name of its schema.
ReportValueSource recordValues(const Record& record);

// Runs `run` over the catalogue of `app`: takes a use of the catalogue file
// (opening it when nobody holds one), sets GlobalResponse on return (1
// completed, 2 otherwise) and closes the file when its own release brings the
// use count back to 0.
ReportRunResult runReport(App& app, const ReportRun& run);

// A report whose bands come from the caller, not from a record view (a table of
// figures): the page-range question, the bands, the preview, and printing when
// the user chooses Print there. It does not touch the catalogue file. Sets
// GlobalResponse as every run does.
ReportRunResult runBandReport(App& app, const ReportDef& layout, const std::function<Status(Report&)>& printBands);

} // namespace panelry
