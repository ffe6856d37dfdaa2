// SPDX-License-Identifier: GPL-3.0-or-later
// A keyed record file: one SQLite database per file, one table laid out by a Schema,
// one index per key. The file owns one record buffer that the operations act on.
// Every operation returns a Status; nothing is remembered as a "last error".
#pragma once

#include "runtime/record.h"
#include "runtime/status.h"

#include <QString>
#include <QVariant>
#include <QByteArrayView>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace panelry {

enum class Access {
    ReadWriteDenyWrite,  // the normal mode: others may read, nobody else may write
    ReadOnly,            // e.g. an export: takes no lock, never writes
};

class RecordFile {
public:
    // The schema must outlive the file. `applicationId` marks files as ours.
    RecordFile(const Schema& schema, qint32 applicationId, int formatVersion);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    void setName(const QString& path);
    QString name() const;  // the path, for messages

    Status create();   // an empty file with its keys; replaces an existing file; leaves it closed
    Status open(Access access = Access::ReadWriteDenyWrite);  // 52 when already open
    void close();
    bool isOpen() const;
    Status copyTo(const QString& target) const;  // the file must be closed

    Record& buffer();
    const Record& buffer() const;

    // Physical order: setToStart() then next() until 33.
    Status setToStart();
    Status next();
    qint64 position() const;             // of the record last read or written; 0 = none
    Status get(qint64 position);         // read by position; 33 when there is no such record
    Status add();                        // the buffer as a new record; position() is its position
    Status put();                        // rewrite the record last read, in place
    Status erase();                      // delete the record last read
    Status append();                     // add without key upkeep (see buildKeys)
    Status buildKeys();                  // rebuild every key; also mends keys that fail their check
    Status stream();                     // bracket a long run of sequential writes ...
    Status flush();                      // ... and end it
    Status send(const QString& driverCommand);  // "QUICKSCAN=on", "Recover=10", ...
    qint64 records() const;              // number of records

    Status begin();     // waits at most one second for the file
    Status commit();
    Status rollback();

    // One field of every record without the rest of its row, for lists built from
    // a whole file: far cheaper than next() over wide rows. Each value is what the
    // buffer would hold after reading its record. The values come in no set order;
    // the buffer, position() and a physical scan in progress are left alone.
    struct FieldValue {
        qint64 position = 0;
        QString text;      // text fields
        qint64 number = 0; // number fields
    };
    struct FieldScan {
        bool skipFirst = false;  // leave out the record physical order reads first
        bool skipBlank = false;  // leave out blank values (see Record::isBlank)
        // With skipBlank, a key whose first component is the field: the values
        // then come in that key's order (read from its index), so equal values
        // stand together and a sort of them has little left to do.
        int key = -1;
    };
    // Appends to `out`; after a failed read it holds the values read before it.
    Status readField(int field, FieldScan scan, std::vector<FieldValue>& out);

    // Several fields of every record without the rest of its row, in the order of
    // one of the schema's list indexes (its components, then position) or in
    // physical order. Read from the index itself when the file has it, so opening
    // a large file never reads its long texts; the order is the same without it.
    // The buffer, position() and a physical scan in progress are left alone.
    class ColumnRow {
    public:
        qint64 position() const;
        // The i-th field asked for, as the buffer would hold it after reading it.
        QString text(int i) const;
        qint64 number(int i) const;
        // Its stored UTF-8 bytes, not fitted: for a cheap test or a cache key only.
        QByteArrayView stored(int i) const;

    private:
        friend class RecordFile;
        ColumnRow(sqlite3_stmt* row, const std::vector<const FieldDef*>& defs) : m_row(row), m_defs(defs) {}
        sqlite3_stmt* m_row;
        const std::vector<const FieldDef*>& m_defs;
    };
    struct ColumnScan {
        std::vector<int> fields;
        int listIndex = -1;      // the order of Schema::listIndexes[listIndex]; < 0: physical
        bool skipFirst = false;  // leave out the record physical order reads first
    };
    // Calls `each` for every row; stops at the first failed read and returns it.
    Status scanColumns(const ColumnScan& scan, const std::function<void(const ColumnRow&)>& each);
    // Whether the file holds that list index, so scanColumns reads no wide rows.
    bool hasListIndex(int listIndex) const;

    // The positions, in physical order, of the records whose fixed-width image
    // contains a text: exactly the records for which Record::image() of what next()
    // reads contains it (image().toUpper() and text.toUpper() when ignoring case).
    // The image is built from each row's stored bytes without filling the buffer,
    // so a search costs little more than reading the file. The buffer, position()
    // and a physical scan in progress are left alone.
    struct ImageSearch {
        QString text;             // an empty text is in every image
        bool ignoreCase = false;
        bool skipFirst = false;   // leave out the record physical order reads first
        int zeroField = -1;       // when >= 0: only records whose number field holds 0
    };
    // Appends to `out`; after a failed read it holds the positions found before it.
    Status searchImages(const ImageSearch& search, std::vector<qint64>& out);

    // For record views and benchmarks in this layer.
    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// One condition of a view's filter. Values are always bound parameters.
struct Condition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, NotBlank };
    int field = 0;
    Op op = Op::Equal;
    QVariant value;          // text or number; unused for NotBlank
    // Compare the field upper-cased as text (trailing blanks ignored); a Decimal
    // field then compares in its text form ("5.00"), the value is upper-cased too.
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
    Status next();  // reads into the file's buffer; 33 after the last
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace panelry
