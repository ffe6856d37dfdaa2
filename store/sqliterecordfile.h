// SPDX-License-Identifier: GPL-3.0-or-later
// The inside of a RecordFile: its SQLite connection, lock, cached statements and
// cursor. Shared by the record file and its views; nothing else includes this.
#pragma once

#include "store/filelock.h"
#include "store/recordfile.h"
#include "store/sqlitedb.h"

namespace panelry {

struct RecordFile::Impl {
    Impl(const Schema& s, qint32 id, int version)
        : schema(s)
        , applicationId(id)
        , formatVersion(version)
        , buffer(s)
    {
    }

    const Schema& schema;
    const qint32 applicationId;
    const int formatVersion;
    qint64 fileVersion = 0; // the format version the open file was written in
    QString path;
    Access access = Access::ReadWriteDenyWrite;

    // Declared in the order they are built, so they are destroyed in reverse:
    // statements before the connection, the connection before the lock.
    FileLock lock;
    sqlite::Connection db;
    struct Statements {
        sqlite::Statement insert, update, erase, byPosition, scan, count;
    } st;

    Record buffer;
    qint64 position = 0; // of the record last read or written
    qint64 scanAfter = 0; // physical order resumes after this position
    bool scanActive = false; // st.scan is stepping
    bool streaming = false; // stream() opened the transaction
    bool keysDropped = false; // append() took the indexes away; buildKeys() restores them
    // A long run of adds inside one transaction drops the indexes and builds them
    // again in bulk when it commits: far cheaper than keeping them row by row.
    qint64 addsInTransaction = 0;
    bool bulkKeys = false; // the indexes are gone until the transaction ends

    Status openConnection(Access mode, bool checkKeys);
    void closeConnection();
    Status checkLayout();
    // What the schema holds beside the table: refused when anything is not ours.
    struct SchemaCheck {
        bool keysMissing = false; // an index of a key is not there
        std::vector<int> asciiKeys; // keys still in the form before our collation
        std::vector<bool> listIndexesMissing; // by list index
    };
    Status checkObjects(SchemaCheck& check);
    Status isPlainColumnIndex(const QString& name, bool& plain);
    Status rebuildAsciiKeys(const std::vector<int>& keys);
    Status rebuildCollatedKeys();
    bool listIndexPresent(int index); // and as we would build it
    void ensureListIndexes(const std::vector<bool>& missing); // builds them, when it can
    Status dropIndexes(); // every key and list index
    Status createIndexes(); // every key and list index, in bulk
    void noteAdd(); // may switch a long run of adds to bulk keys
    Status commitTransaction(); // bulk keys rebuilt first
    Status prepareStatements();
    // Open for writing, and at the start of a write transaction still the file
    // that was opened, as it was (see WriteGuard::stillTheOpenedFile).
    Status writable() const;
    void stopScan(); // before writes and transaction changes; next() picks up again
    // How every write and change of transaction begins: writable(), or open,
    // and the scan stopped.
    Status readyToWrite();
    Status readyIfOpen();

    void readRow(const sqlite::Statement& row); // columns: position, fields...
    void bindFields(sqlite::Statement& stmt); // buffer -> ?1..?n
    Status stepWrite(sqlite::Statement& stmt);
};

// Fills `record` from a row of selectColumns(): text re-fitted to its width, so a
// row written by another program cannot overflow a field.
void readRecordRow(const sqlite::Statement& row, Record& record);
// A text column's value as a text field of `def` holds it.
QString fittedText(QString text, const FieldDef& def);

} // namespace panelry
