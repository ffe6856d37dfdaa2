// SPDX-License-Identifier: GPL-3.0-or-later
// The custom report: the user ticks the fields each entry shows, picks the field
// that orders the report and a range of its values. The options dialog keeps
// its choices in App::custom for the whole run of the program.
#pragma once

#include "catalog/app.h"
#include "print/reportrun.h"

#include <QStringList>
#include <span>

namespace panelry {

// A caption that can order the report: the field it names and the key to read by.
struct CustomSortField {
    int slot; // caption slot
    int field; // cf:: field
    int key; // ck:: key
};
// In the order the captions are tried: the first caption equal to CustomKey wins.
std::span<const CustomSortField> customSortFields();
// The sort field whose caption equals `customKey` (trailing blanks ignored); null when none does.
const CustomSortField* findCustomSortField(const Captions& captions, const QString& customKey);

// A field's value as the range lists show it and the range compares it:
// text without trailing blanks; an amount in its text form ("5.00").
QString customRangeText(const CatalogRecord& record, int field);

// The distinct non-blank values of the sort field over every record of the file
// after the first (whatever its Deleted flag), ascending. Empty when `sort` is
// null. The record buffer is left as it was.
QStringList buildCustomQueue(CatalogFile& file, const CustomSortField* sort);

// One optional band of each entry, in printing order. A field band is asked for
// by the check box beside its caption; the story and history bands by their own.
struct CustomBand {
    enum class Kind { Field, Story, History };
    Kind kind = Kind::Field;
    int slot = 0; // Field: the caption printed before the value
    int field = 0; // cf:: field
    QString picture; // Field: how the value is shown
    bool italic = false;
};
std::span<const CustomBand> customBands();
bool customBandWanted(const CustomReportState& state, const CustomBand& band);

WindowDef customOptionsWindowDef(const Captions& captions);
ReportDef customReportLayout(const Captions& captions);
// The run with the choices in App::custom: default range, key and filter of the
// chosen caption (none without one), the ticked bands and the separator.
ReportRun customReportRun(App& app);
ReportRunResult runCustomReport(App& app);

// "Set Custom Report Options": sets App::custom.cancelPrint; Print runs the report.
void CustomOptions(App& app);
void CustomReport2(App& app);

} // namespace panelry
