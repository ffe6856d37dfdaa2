// SPDX-License-Identifier: GPL-3.0-or-later
// A keyed record file: one SQLite database per file, one table laid out by a Schema,
// one index per key. The file owns one record buffer that the operations act on.
// Every operation returns a Status; nothing is remembered as a "last error".
#pragma once

#include "files/outsidefilewrite.h"
#include "store/record.h"
#include "values/picture.h"
#include "values/status.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace panelry {

class TextPool;

enum class Access {
    ReadWriteDenyWrite, // the normal mode: others may read, nobody else may write
    ReadOnly, // e.g. an export: takes no lock, never writes
};

class RecordFile {
public:
    // The schema must outlive the file. `applicationId` marks files as ours.
    RecordFile(const Schema& schema, qint32 applicationId, int formatVersion);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void setName(const QString& path);
    QString name() const; // the path, for messages

    // A new file with its keys, replacing an existing one, left closed. With
    // FirstRecord::Buffer the buffer is its first record, written with it.
    enum class FirstRecord { None, Buffer };
    Status create(FirstRecord first = FirstRecord::None);
    Status open(Access access = Access::ReadWriteDenyWrite); // 52 when already open
    void close();
    bool isOpen() const;
    Status copyTo(const QString& target) const; // the file must be closed
    // What another program did to the open file since it was opened: success
    // while its name still leads to it as it was (see WriteGuard).
    Status changedOutside() const;
    // A copy of the open file as this connection reads it, for a file whose name
    // no longer leads to it: written beside `target` and renamed into place.
    Status copyOpenTo(const QString& target) const;

    Record& buffer();
    const Record& buffer() const;

    // Physical order: setToStart() then next() until 33.
    Status setToStart();
    Status next();
    qint64 position() const; // of the record last read or written; 0 = none
    Status get(qint64 position); // read by position; 33 when there is no such record
    Status add(); // the buffer as a new record; position() is its position
    Status put(); // rewrite the record last read, in place
    // Rewrite one field of the record last read from the buffer: only the keys
    // holding that field are touched, where put() rewrites every key's entry.
    Status putField(int field);
    Status erase(); // delete the record last read
    Status append(); // add without key upkeep (see buildKeys)
    Status buildKeys(); // rebuild every key; also mends keys that fail their check
    Status stream(); // bracket a long run of sequential writes ...
    Status flush(); // ... and end it
    Status send(const QString& driverCommand); // "QUICKSCAN=on", "Recover=10", ...
    // Asked now and then while a long statement runs (keys being built, a
    // commit): a moment to answer the user. False interrupts the statement,
    // which then fails.
    void setWhileBusy(std::function<bool()> goOn);
    qint64 records() const; // number of records

    Status begin(); // waits at most one second for the file
    Status commit();
    Status rollback();

    // One field of every record without the rest of its row, for lists built from
    // a whole file: far cheaper than next() over wide rows. Each value is what the
    // buffer would hold after reading its record. The values come in no set order;
    // the buffer, position() and a physical scan in progress are left alone.
    struct FieldValue {
        qint64 position = 0;
        QString text; // text fields
        qint64 number = 0; // number fields
    };
    struct FieldScan {
        bool skipFirst = false; // leave out the record physical order reads first
        bool skipBlank = false; // leave out blank values (see Record::isBlank)
        // With skipBlank, a key whose first component is the field: the values
        // then come in that key's order (read from its index), so equal values
        // stand together and a sort of them has little left to do.
        int key = -1;
    };
    // Appends to `out`; after a failed read it holds the values read before it.
    Status readField(int field, FieldScan scan, std::vector<FieldValue>& out);
    // One field of the record at `position`, as the buffer would hold it, for a
    // view that shows a few entries without touching the one being edited. The
    // buffer, position() and a physical scan in progress are left alone; 33 when
    // there is no such record.
    Status readFieldAt(qint64 position, int field, FieldValue& out);

    // Whether the file holds that list index, so scanColumns reads no wide rows.
    bool hasListIndex(int listIndex) const;

    // The positions, in physical order, of the records in which one of `fields`,
    // as a window shows it, contains a text: exactly the records for which
    // shownText() of what next() reads contains it (both upper-cased when ignoring
    // case). Each field is searched in the bytes SQLite holds where they stand for
    // what is shown, so a search costs little more than reading those columns.
    // The buffer, position() and a physical scan in progress are left alone.
    struct ShownField {
        int field = 0;
        Picture picture; // a text picture shows the first characters; see shownText()
    };
    struct ShownSearch {
        QString text; // an empty text is in every record
        bool ignoreCase = false;
        bool skipFirst = false; // leave out the record physical order reads first
        int zeroField = -1; // when >= 0: only records whose number field holds 0
        std::vector<ShownField> fields;
    };
    // Appends to `out`; after a failed read it holds the positions found before it.
    Status searchShown(const ShownSearch& search, std::vector<qint64>& out);
    // The same search, with `carried` of each record found read in the same pass
    // (ScanRow's columns index `carried`), and `goOn` asked every few hundred
    // records how far the search is (records passed, of about `total`): false
    // stops it, with the records found before it visited. The search reads as
    // one statement, so it sees the file as it was when it began.
    struct SearchProgress {
        std::vector<int> carried;
        std::function<bool(qint64 passed, qint64 total)> goOn;
    };
    class ScanRow;
    Status searchShown(
        const ShownSearch& search, const SearchProgress& progress, const std::function<void(const ScanRow&)>& found);

    // Chosen fields of every record in one pass, for figures over a whole file.
    // Nothing is decoded that the caller does not ask for: text comes as the
    // stored UTF-8 bytes, and textOf() turns bytes into what the buffer would
    // hold, so a caller can decode each distinct value once. Numbers are clamped
    // as the buffer clamps them. Rows come in physical order, or in the order of
    // a list index (see Schema::listIndexes): then they are read from the index
    // itself when the file has it, so no wide row is touched, and come in the
    // same order without it. The buffer, position() and a physical scan in
    // progress are left alone.
    struct ColumnScan {
        std::vector<int> fields;
        bool skipFirst = false; // leave out the record physical order reads first
        int zeroField = -1; // when >= 0: only records whose number field holds 0
        int listIndex = -1; // when >= 0: in the order of Schema::listIndexes[listIndex]
    };
    class ScanRow {
    public:
        qint64 position() const { return m_position; }
        // `column` indexes ColumnScan::fields.
        QByteArrayView bytes(int column) const;
        qint64 number(int column) const;

    private:
        friend class RecordFile;
        ScanRow(const void* statement, const ColumnScan& scan, const Schema& schema)
            : m_statement(statement)
            , m_scan(scan)
            , m_schema(schema)
        {
        }
        const void* m_statement;
        const ColumnScan& m_scan;
        const Schema& m_schema;
        qint64 m_position = 0; // read once per row: every caller asks for it
    };
    // Stops with the status of a failed read; the rows visited before it stand.
    Status scanColumns(const ColumnScan& scan, const std::function<void(const ScanRow&)>& visit);
    // What text field `field` holds after reading stored `bytes`.
    QString textOf(int field, QByteArrayView bytes) const;
    // The same kept in `pool`, for lists of many entries.
    QString textOf(int field, QByteArrayView bytes, TextPool& pool) const;

    // For record views and benchmarks in this layer.
    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// What a window shows of `field`: a number through the picture; a text through
// it too, so a numeric picture shows the number the text holds (a day number's
// digits shown as a date).
QString shownText(const Record& record, int field, const Picture& picture);

// Replacing a record file without ever leaving less than a whole file under its
// name: build the new file under a FileReplacement's temporary name (cleared, with
// the half-made files of killed processes), close it, then replaceRecordFile()
// moves it into place once nobody holds the target open (32 otherwise; the built
// file is removed when the move fails).
Status replaceRecordFile(FileReplacement& built, const QString& target);

// One condition of a view's filter. Values are always bound parameters.
struct Condition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, NotBlank };
    int field = 0;
    Op op = Op::Equal;
    QVariant value; // text or number; unused for NotBlank
    // Compare without regard to case (trailing blanks ignored): text in the
    // order of the no-case keys; a Decimal field in its text form ("5.00").
    bool upperText = false;
};

// A read-only sequence over one file in the order of one key (or physical order
// when key < 0), restricted by all of its conditions. An optional key's records
// whose components are all blank or zero never reach the view.
class RecordView {
public:
    RecordView(RecordFile& file, int key, std::vector<Condition> filter = {});
    ~RecordView();
    Status open();
    Status next(); // reads into the file's buffer; 33 after the last
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace panelry
