// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions between a catalogue file and a comma-delimited file, without
// any window: the File menu's procedures (csvconvert.h) and the example-collection
// tool run these. Both files are closed on every way out.
#pragma once

#include "catalog/catalogrecord.h"
#include "values/status.h"

#include <QString>
#include <functional>

namespace panelry {

// Copies a catalogue record to a comma-delimited one or back. Both directions copy
// the same fields; GivenTo and DateGiven are left blank and ListByStars 0.
void AssignRecord(Record& to, const Record& from);

// What a window shows while a conversion runs, and how it stops one.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    virtual void started() { } // both files are open; the records follow
    virtual void recordRead() { } // a record of the source is about to be converted
    // How far the source is read, before converted(): records of a catalogue
    // (`inRecords`), else bytes of a comma-delimited file.
    virtual void advanced(qint64 /*done*/, qint64 /*total*/, bool /*inRecords*/) { }
    virtual void converted(quint32 /*count*/) { } // records written so far
    // Asked after every record: true ends the conversion, and the target stays
    // as it was before it began.
    virtual bool cancelled() const { return false; }
    // Told now and then through a long step that reads no record (the new
    // catalogue's keys being built): a moment to answer the user.
    virtual void stillWorking() { }
    // The conversion is over, whatever its end, and nothing more is written:
    // what follows is a message about it.
    virtual void finished() { }
};

// What a conversion that was cancelled returns ("Operation canceled").
Status conversionCancelled();
bool isCancelled(const Status& status);

// Every record of the catalogue, whatever its Deleted flag, in record-number order.
// The catalogue is opened read-only, so the one open in the main window can be
// exported. The comma-delimited file is written beside its name and renamed into
// place when complete, so an existing one is replaced only by a whole new one.
Status exportToCsv(const QString& catalogPath, const QString& csvPath, ConversionObserver& observer);

// What a new catalogue is filled from, one record at a time.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // Called once, after the target is known to be replaceable and before it is made.
    virtual Status open() = 0;
    // A record that goes first and is not counted as converted, such as the
    // placeholder a catalogue holds first; false when there is none.
    virtual bool leadingRecord(Record& /*record*/) { return false; }
    // The next record into `record`; err::RecordNotAvailable after the last.
    virtual Status read(Record& record) = 0;
    // How far the source is read, for the progress window: records when
    // countsRecords(), else bytes.
    virtual qint64 done() const = 0;
    virtual qint64 total() const = 0;
    virtual bool countsRecords() const { return false; }
    // After the last record, the records read before that the end of the source
    // changes (what a file says at its end about entries it held earlier):
    // nextAmended() names one by `index`, counting the records read from 0 (the
    // leading record not counted), or gives err::RecordNotAvailable when none is
    // left; amend() then changes it, given as it was written.
    virtual Status nextAmended(qint64& /*index*/) { return Status::error(err::RecordNotAvailable); }
    virtual Status amend(Record& /*record*/) { return Status::success(); }
    // Called once every record is in, just before the new catalogue is put in
    // place: what the records name (their covers) must stand by then.
    virtual Status finish() { return Status::success(); }
};

// A new catalogue holding the records of `source` in order. It is built beside
// `catalogPath` and renamed into place when complete (callers ask before
// replacing a file): on any failure, cancel or kill, a file that was there is
// left untouched. The records are appended without key upkeep, the keys are
// built once at the end, and the whole is one transaction.
Status writeNewCatalogue(RecordSource& source, const QString& catalogPath, ConversionObserver& observer);

// A new catalogue with one record per line, the first line becoming the first
// record (see writeNewCatalogue). It is built beside `catalogPath` and renamed into place when complete
// (callers ask before replacing a file): on any failure, cancel or kill, a file
// that was there is left untouched. The records are appended without key upkeep
// and the keys are built once at the end.
Status importFromCsv(const QString& csvPath, const QString& catalogPath, ConversionObserver& observer);

// Any other file an export writes: `build` makes it under the name it is
// given, beside `target`, and it is renamed into place only when `build`
// succeeded; on failure or cancel nothing is left beside it and a file that
// was there is untouched.
Status replaceFileWhole(const QString& target, const std::function<Status(const QString& built)>& build);

} // namespace panelry
