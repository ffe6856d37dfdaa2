// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions between a catalogue file and a comma-delimited file, without
// any window: the File menu's procedures (csvconvert.h) and the example-collection
// tool run these. Both files are closed on every way out.
#pragma once

#include "catalog/catalogrecord.h"
#include "runtime/status.h"

#include <QString>

namespace panelry {

// Copies a catalogue record to a comma-delimited one or back. Both directions copy
// the same fields; GivenTo and DateGiven are left blank and ListByStars 0.
void AssignRecord(Record& to, const Record& from);

// What a window shows while a conversion runs.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    virtual void started() { } // both files are open; the records follow
    virtual void recordRead() { } // a record of the source is about to be converted
    virtual void converted(quint32 /*count*/) { } // records written so far
};

// Every record of the catalogue, whatever its Deleted flag, in record-number order.
// The catalogue is opened read-only, so the one open in the main window can be
// exported. An existing comma-delimited file is replaced.
Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer);

// A new catalogue with one record per line, the first line becoming the first
// record; an existing file at `catalogPath` is replaced (callers ask first). The
// records are appended without key upkeep and the keys are built once at the end.
Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer);

} // namespace panelry
