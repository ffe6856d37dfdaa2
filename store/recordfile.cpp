// SPDX-License-Identifier: GPL-3.0-or-later
// The record file on SQLite: open and validation, the lock, physical order, writes
// and transactions. Record views live in sqliteview.cpp.
#include "store/recordfile.h"
#include "files/nativepath.h"

#include "files/outsidefile.h"
#include "files/outsidefilewrite.h"
#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"
#include "values/textorder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panelry {

namespace sql = recordsql;

namespace {

// Run before a new record file is renamed over `target`: the stale journal of the
// replaced file must go, or SQLite would roll it into the new one.
std::function<Status(const QString&)> withoutStaleJournal(const QString& target)
{
    return [target](const QString&) {
        ::unlink(QFile::encodeName(target + QStringLiteral("-journal")).constData());
        return Status::success();
    };
}

// SQLite's backup of `from` under a temporary name beside `target`, renamed into
// place when whole: a consistent image even while a journal is pending.
Status backupInto(sqlite3* from, const QString& target);

// Whether the name leads to something, asked by its own bytes (see nativepath.h).
bool nameTaken(const QString& path)
{
    struct stat st { };
    return ::stat(nativePath(path).constData(), &st) == 0;
}

// Where a new file can be written: 3 when its folder is missing, 5 when the folder
// cannot be written.
Status folderAccepts(const QString& path)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(dir))
        return Status::error(err::PathNotFound);
    if (::access(nativePath(dir).constData(), W_OK) != 0)
        return Status::fromErrno(errno);
    return Status::success();
}

int listIndexOf(const Schema& schema, const QString& name)
{
    for (size_t i = 0; i < schema.listIndexes.size(); ++i)
        if (schema.listIndexes[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Status notOpen()
{
    return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
}

} // namespace

Status replaceRecordFile(FileReplacement& built, const QString& target)
{
    // Nobody may hold the file that goes; another Panelry would go on writing it.
    FileLock existing;
    if (nameTaken(target) || QFileInfo(target).isSymLink()) {
        if (Status s = existing.acquire(target, FileLock::Mode::Write); !s) {
            built.discard();
            return s;
        }
    }
    return built.commit(withoutStaleJournal(target));
}

void readRecordRow(const sqlite::Statement& row, Record& record)
{
    const Schema& schema = record.schema();
    for (int i = 0; i < int(schema.fields.size()); ++i) {
        const FieldDef& def = schema.fields[size_t(i)];
        if (def.type != FieldType::Text) {
            record.setNumber(i, row.columnInt(i + 1));
            continue;
        }
        record.m_values[size_t(i)].text = fittedText(row.columnText(i + 1), def);
    }
}

QString fittedText(QString text, const FieldDef& def)
{
    // Decoded UTF-8 has no unpaired surrogates; what we wrote ourselves is
    // already fitted. Anything else (a row from another program) goes the long way.
    if (text.size() <= def.width && !text.endsWith(QLatin1Char(' ')) && !text.contains(QChar(0)))
        return text;
    return storableText(text, def.width);
}

// ---- Impl -------------------------------------------------------------------

Status RecordFile::Impl::openConnection(Access mode, bool withKeyCheck)
{
    const QByteArray native = nativePath(path);
    if (path.isEmpty())
        return Status::error(err::FileNotFound);
    if (::access(native.constData(), F_OK) != 0)
        return Status::fromErrno(errno);
    if (Status s = checkRegularPath(path); !s)
        return s;
    const int wanted = mode == Access::ReadOnly ? R_OK : R_OK | W_OK;
    if (::access(native.constData(), wanted) != 0)
        return Status::fromErrno(errno);
    // Writing needs the folder too, for the rollback journal.
    if (mode != Access::ReadOnly) {
        if (Status s = folderAccepts(path); !s)
            return s;
    }

    // The lock before the first connection; see filelock.h.
    if (Status s = lock.acquire(path, mode == Access::ReadOnly ? FileLock::Mode::Read : FileLock::Mode::Write); !s)
        return s;
    const int flags = mode == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    Status s = db.open(path, flags, guardedVfsName());
    SchemaCheck check;
    if (s) {
        sqlite3_busy_timeout(db.get(), 1000);
        // Pages are read with read(), never through a memory map: another program
        // may still truncate the file, and a mapped page that is gone kills the
        // process with SIGBUS where a read only fails.
        (void)db.exec(QStringLiteral("PRAGMA mmap_size=0"));
        if (lock.writeGuard()) {
            attachWriteGuard(db.get(), lock.writeGuard(), applicationId);
            // A file that came in write-ahead-log mode would let writers in
            // through its log's locks, which the guard does not hold.
            (void)db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        s = checkLayout();
    }
    if (s)
        s = checkObjects(check);
    if (s && withKeyCheck && check.keysMissing)
        s = Status::error(err::KeysInvalid);
    // A read-only open still reads in the right order: views name the collation.
    if (s && mode != Access::ReadOnly)
        s = rebuildAsciiKeys(check.asciiKeys);
    if (s && withKeyCheck && mode != Access::ReadOnly)
        ensureListIndexes(check.listIndexesMissing);
    if (s && mode != Access::ReadOnly && fileVersion < formatVersion)
        s = rebuildCollatedKeys();
    if (s)
        s = prepareStatements();
    // From now on no other program's writer gets in (usually held since the first read).
    if (s && lock.writeGuard()) {
        (void)lock.writeGuard()->hold();
        lock.writeGuard()->arm();
    }
    if (!s) {
        closeConnection();
        return s;
    }
    access = mode;
    keysDropped = false;
    position = 0;
    scanAfter = 0;
    buffer.clear();
    return Status::success();
}

void RecordFile::Impl::closeConnection()
{
    st = Statements {};
    db.close();
    lock.release();
    scanActive = false;
    streaming = false;
}

Status RecordFile::Impl::checkLayout()
{
    qint64 id = 0, version = 0;
    if (Status s = db.queryInt(QStringLiteral("PRAGMA application_id"), id); !s) {
        // A damaged catalogue says so in SQLite's own words; calling it foreign
        // would invite the user to throw it away.
        if (s.code == err::FileSystemError && ((s.osCode & 0xff) == SQLITE_CORRUPT || s.cause == Cause::Damaged))
            return s;
        return s.code == err::FileSystemError ? Status::error(err::InvalidRecordDeclaration) : s;
    }
    if (Status s = db.queryInt(QStringLiteral("PRAGMA user_version"), version); !s)
        return s;
    // An earlier version of ours differs only in the order its collated keys
    // were built in: it is rebuilt on the first open for writing.
    if (qint32(id) != applicationId || version < 1 || version > formatVersion)
        return Status::error(err::InvalidRecordDeclaration);
    fileVersion = version;

    // The table must have position and the schema's fields, in order.
    sqlite::Statement info;
    if (Status s = info.prepare(db.get(), QStringLiteral("SELECT name FROM pragma_table_info(?1)")); !s)
        return s;
    info.bindText(1, schema.table);
    std::vector<QString> columns;
    while (sqlite3_step(info.get()) == SQLITE_ROW)
        columns.push_back(info.columnText(0));
    if (columns.size() != schema.fields.size() + 1
        || columns[0].compare(QLatin1String(sql::PositionColumn), Qt::CaseInsensitive) != 0)
        return Status::error(err::InvalidRecordDeclaration);
    for (size_t i = 0; i < schema.fields.size(); ++i)
        if (columns[i + 1].compare(schema.fields[i].name, Qt::CaseInsensitive) != 0)
            return Status::error(err::InvalidRecordDeclaration);
    return Status::success();
}

// The file must hold exactly what create() makes: the table, the keys' and the
// list indexes, each with the SQL we write, and what SQLite adds for itself. A
// trigger, view, virtual table, other table or index could change entries or
// hang the program the moment it runs, so a file with one is refused unchanged.
// A key's index that is missing (an append that never reached buildKeys) is
// reported for a rebuild; one in the form before our collation is ours, to rebuild.
Status RecordFile::Impl::checkObjects(SchemaCheck& check)
{
    check = {};
    sqlite::Statement q;
    if (Status s = q.prepare(db.get(), QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema")); !s)
        return s;
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    std::vector<bool> present(schema.keys.size(), false);
    check.listIndexesMissing.assign(schema.listIndexes.size(), true);
    // Under a list index's name but not in its present form: an earlier form of
    // ours, to be built anew, when it holds nothing but columns of the table.
    std::vector<QString> earlier;
    bool foreign = false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const QString type = q.columnText(0), name = q.columnText(1), table = q.columnText(2);
        const bool hasSql = sqlite3_column_type(q.get(), 3) != SQLITE_NULL;
        const QString text = q.columnText(3);
        if (type == QLatin1String("table") && same(name, schema.table) && hasSql && text == sql::createTable(schema))
            continue;
        if (type == QLatin1String("table") && name == QLatin1String("sqlite_sequence")
            && text == QLatin1String("CREATE TABLE sqlite_sequence(name,seq)"))
            continue;
        if (type == QLatin1String("index") && !hasSql && name.startsWith(QLatin1String("sqlite_autoindex_"))
            && same(table, schema.table))
            continue;
        const int key = type == QLatin1String("index") && same(table, schema.table) ? schema.keyIndex(name) : -1;
        if (key >= 0 && hasSql && text == sql::createIndex(schema, key)) {
            present[size_t(key)] = true;
            continue;
        }
        if (key >= 0 && hasSql && text == sql::createIndex(schema, key, sql::NoCaseForm::Ascii)) {
            present[size_t(key)] = true;
            check.asciiKeys.push_back(key);
            continue;
        }
        const int list = type == QLatin1String("index") && same(table, schema.table) ? listIndexOf(schema, name) : -1;
        if (list >= 0 && hasSql && text == sql::createListIndex(schema, list)) {
            check.listIndexesMissing[size_t(list)] = false;
            continue;
        }
        if (list >= 0 && hasSql) {
            earlier.push_back(name); // judged below, once this statement is done
            continue;
        }
        foreign = true;
    }
    if (rc != SQLITE_DONE)
        return sqlite::statusOf(db.get(), rc);
    for (const QString& name : earlier) {
        bool plain = false;
        if (Status s = isPlainColumnIndex(name, plain); !s)
            return s;
        foreign = foreign || !plain;
    }
    if (foreign)
        return Status::foreignObjects();
    check.keysMissing = std::find(present.begin(), present.end(), false) != present.end();
    return Status::success();
}

// An index of the table's own columns in their order, each compared as
// stored, without case or in our collation: an index that runs no code and
// changes nothing, whatever fields it holds. Every form of a list index this
// program has written is so; it stays missing until it is built anew.
Status RecordFile::Impl::isPlainColumnIndex(const QString& name, bool& plain)
{
    plain = false;
    sqlite::Statement list;
    if (Status s = list.prepare(
            db.get(), QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(?1) WHERE name = ?2"));
        !s)
        return s;
    list.bindText(1, schema.table);
    list.bindText(2, name);
    int rc = sqlite3_step(list.get());
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(db.get(), rc);
    if (list.columnInt(0) != 0 || list.columnInt(1) != 0)
        return Status::success();

    sqlite::Statement columns;
    if (Status s = columns.prepare(
            db.get(), QStringLiteral("SELECT cid, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1"));
        !s)
        return s;
    columns.bindText(1, name);
    const QString collations[] = { QStringLiteral("BINARY"), QStringLiteral("NOCASE"), QLatin1String(NoCaseCollation) };
    const qint64 fieldCount = qint64(schema.fields.size());
    int seen = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const qint64 column = columns.columnInt(0); // -1 for the position, -2 for an expression
        const QString collation = columns.columnText(2);
        if (column < -1 || column > fieldCount || columns.columnInt(1) != 0
            || std::none_of(std::begin(collations), std::end(collations),
                [&collation](const QString& c) { return c.compare(collation, Qt::CaseInsensitive) == 0; }))
            return Status::success();
        ++seen;
    }
    if (rc != SQLITE_DONE)
        return sqlite::statusOf(db.get(), rc);
    plain = seen > 0;
    return Status::success();
}

Status RecordFile::Impl::rebuildAsciiKeys(const std::vector<int>& keys)
{
    if (keys.empty())
        return Status::success();
    Status s = db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (size_t i = 0; s && i < keys.size(); ++i) {
        s = db.exec(sql::dropIndex(schema, keys[i]));
        if (s)
            s = db.exec(sql::createIndex(schema, keys[i]));
    }
    if (s)
        return db.exec(QStringLiteral("COMMIT"));
    (void)db.exec(QStringLiteral("ROLLBACK")); // the first failure is the one to report
    return s;
}

// Every index in our no-case order is built again, and the file then says it
// holds this version's order; a file that is busy or cannot be written is not
// opened for writing, as a failed key rebuild is not.
Status RecordFile::Impl::rebuildCollatedKeys()
{
    Status s = db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (s)
        s = db.exec(QStringLiteral("REINDEX %1").arg(QLatin1String(NoCaseCollation)));
    if (s)
        s = db.exec(QStringLiteral("PRAGMA user_version = %1").arg(formatVersion));
    if (s) {
        s = db.exec(QStringLiteral("COMMIT"));
        if (s)
            fileVersion = formatVersion;
        return s;
    }
    (void)db.exec(QStringLiteral("ROLLBACK"));
    return s;
}

// A file written before a list index existed, or with an earlier form of it,
// gets it on its first open for writing; without it (a busy or read-only
// file) the lists are only slower to build.
void RecordFile::Impl::ensureListIndexes(const std::vector<bool>& missing)
{
    for (int i = 0; i < int(missing.size()); ++i) {
        if (!missing[size_t(i)] || !db.exec(QStringLiteral("BEGIN IMMEDIATE")))
            continue;
        Status s = db.exec(sql::dropListIndex(schema, i));
        if (s)
            s = db.exec(sql::createListIndex(schema, i));
        (void)db.exec(s ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    }
}

bool RecordFile::Impl::listIndexPresent(int index)
{
    SchemaCheck check;
    return checkObjects(check).ok() && !check.listIndexesMissing[size_t(index)];
}

namespace {

// Adds in one transaction before bulk keys are considered, and the page cache
// (KiB, as SQLite's negative cache_size counts) that building indexes in bulk
// sorts in without spilling to temporary files.
constexpr qint64 BulkAddRun = 1000;
constexpr int BulkCacheKiB = 64 * 1024;
constexpr int DefaultCacheKiB = 2000;

QString cacheSizePragma(int kib)
{
    return QStringLiteral("PRAGMA cache_size = -%1").arg(kib);
}

} // namespace

Status RecordFile::Impl::dropIndexes()
{
    for (int k = 0; k < int(schema.keys.size()); ++k)
        if (Status s = db.exec(sql::dropIndex(schema, k)); !s)
            return s;
    for (int i = 0; i < int(schema.listIndexes.size()); ++i)
        if (Status s = db.exec(sql::dropListIndex(schema, i)); !s)
            return s;
    return Status::success();
}

Status RecordFile::Impl::createIndexes()
{
    (void)db.exec(cacheSizePragma(BulkCacheKiB));
    Status s = Status::success();
    for (int k = 0; s && k < int(schema.keys.size()); ++k) {
        s = db.exec(sql::dropIndex(schema, k));
        if (s)
            s = db.exec(sql::createIndex(schema, k));
    }
    for (int i = 0; s && i < int(schema.listIndexes.size()); ++i) {
        s = db.exec(sql::dropListIndex(schema, i));
        if (s)
            s = db.exec(sql::createListIndex(schema, i));
    }
    (void)db.exec(cacheSizePragma(DefaultCacheKiB));
    return s;
}

void RecordFile::Impl::noteAdd()
{
    if (bulkKeys || keysDropped || sqlite3_get_autocommit(db.get()))
        return;
    ++addsInTransaction;
    // Checked at 1000, 2000, 4000 ... adds: rebuilding costs about what the rows
    // already in the file cost, so it pays once the run outgrows them.
    if (addsInTransaction < BulkAddRun || (addsInTransaction & (addsInTransaction - 1)) != 0)
        return;
    qint64 last = 0;
    if (!db.queryInt(
            QStringLiteral("SELECT max(%1) FROM %2").arg(QLatin1String(sql::PositionColumn), sql::quoted(schema.table)),
            last))
        return;
    if (last - addsInTransaction > addsInTransaction)
        return;
    stopScan();
    // A failed drop leaves the keys kept row by row; the rollback of a failed
    // transaction brings back any that went.
    if (dropIndexes())
        bulkKeys = true;
}

Status RecordFile::Impl::commitTransaction()
{
    if (bulkKeys) {
        if (Status s = createIndexes(); !s)
            return s; // still inside the transaction: the caller rolls back
        bulkKeys = false;
    }
    addsInTransaction = 0;
    return db.exec(QStringLiteral("COMMIT"));
}

Status RecordFile::Impl::prepareStatements()
{
    const QString table = sql::quoted(schema.table);
    const QString pos = QLatin1String(sql::PositionColumn);
    Status s = st.insert.prepare(db.get(), sql::insert(schema));
    if (s)
        s = st.update.prepare(db.get(), sql::update(schema));
    if (s)
        s = st.erase.prepare(db.get(), QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(table, pos));
    if (s)
        s = st.byPosition.prepare(db.get(), sql::selectFrom(schema) + QStringLiteral(" WHERE %1 = ?1").arg(pos));
    if (s)
        s = st.scan.prepare(db.get(), sql::selectFrom(schema) + QStringLiteral(" WHERE %1 > ?1 ORDER BY %1").arg(pos));
    if (s)
        s = st.count.prepare(db.get(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
    return s;
}

Status RecordFile::Impl::writable() const
{
    if (!db.isOpen())
        return notOpen();
    if (access == Access::ReadOnly)
        return Status::error(err::AccessDenied);
    // Inside a transaction the checks were made when it began.
    if (!lock.writeGuard() || !sqlite3_get_autocommit(db.get()))
        return Status::success();
    if (Status s = lock.writeGuard()->stillTheOpenedFile(applicationId); !s)
        return s;
    // The journal is written beside the file: a folder that no longer takes it
    // would fail the write as a file that cannot be opened.
    if (Status s = folderAccepts(path); !s)
        return s.code == err::AccessDenied ? Status::changedOutside(Cause::FolderReadOnly) : s;
    return Status::success();
}

void RecordFile::Impl::stopScan()
{
    if (scanActive) {
        st.scan.reset();
        scanActive = false;
    }
}

Status RecordFile::Impl::readyToWrite()
{
    if (Status s = writable(); !s)
        return s;
    stopScan();
    return Status::success();
}

Status RecordFile::Impl::readyIfOpen()
{
    if (!db.isOpen())
        return notOpen();
    stopScan();
    return Status::success();
}

void RecordFile::Impl::readRow(const sqlite::Statement& row)
{
    position = row.columnInt(0);
    readRecordRow(row, buffer);
}

void RecordFile::Impl::bindFields(sqlite::Statement& stmt)
{
    for (int i = 0; i < int(schema.fields.size()); ++i) {
        if (schema.fields[size_t(i)].type == FieldType::Text)
            stmt.bindText(i + 1, buffer.text(i));
        else
            stmt.bindInt(i + 1, buffer.number(i));
    }
}

Status RecordFile::Impl::stepWrite(sqlite::Statement& stmt)
{
    const int rc = sqlite3_step(stmt.get());
    Status s = sqlite::statusOf(db.get(), rc);
    stmt.reset();
    return s;
}

// ---- RecordFile --------------------------------------------------------------

RecordFile::RecordFile(const Schema& schema, qint32 applicationId, int formatVersion)
    : m_impl(std::make_unique<Impl>(schema, applicationId, formatVersion))
{
}

RecordFile::~RecordFile()
{
    close();
}

void RecordFile::setName(const QString& path)
{
    m_impl->path = path;
}

QString RecordFile::name() const
{
    return m_impl->path;
}

Status RecordFile::create(FirstRecord first)
{
    Impl& d = *m_impl;
    if (d.db.isOpen())
        return Status::error(err::FileAlreadyOpen);
    if (d.path.isEmpty())
        return Status::error(err::FileNotFound);
    if (Status s = folderAccepts(d.path); !s)
        return s;
    // Replacing a file that someone holds open would pull it from under them.
    FileLock existing;
    if (nameTaken(d.path)) {
        if (Status s = existing.acquire(d.path, FileLock::Mode::Write); !s)
            return s;
    }

    FileReplacement built(d.path);
    if (Status s = built.begin(); !s)
        return s;
    const QString temp = built.temporaryPath();
    Status s;
    {
        sqlite::Connection db;
        s = db.open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Nobody sees the file before it is renamed into place, and the rename
        // waits until its bytes are on the disk; a file left half made is
        // thrown away. So the file is made in one transaction, and nothing in it
        // waits for the disk: each write made durable on its own cost a start
        // nineteen waits.
        QStringList script { QStringLiteral("PRAGMA journal_mode = MEMORY"), QStringLiteral("PRAGMA synchronous = OFF"),
            QStringLiteral("BEGIN"), QStringLiteral("PRAGMA application_id = %1").arg(d.applicationId),
            QStringLiteral("PRAGMA user_version = %1").arg(d.formatVersion), sql::createTable(d.schema) };
        for (int k = 0; k < int(d.schema.keys.size()); ++k)
            script << sql::createIndex(d.schema, k);
        for (int i = 0; i < int(d.schema.listIndexes.size()); ++i)
            script << sql::createListIndex(d.schema, i);
        for (const QString& statement : script) {
            if (!s)
                break;
            s = db.exec(statement);
        }
        if (s && first == FirstRecord::Buffer) {
            sqlite::Statement insert;
            s = insert.prepare(db.get(), sql::insert(d.schema));
            if (s) {
                d.bindFields(insert);
                s = sqlite::statusOf(db.get(), sqlite3_step(insert.get()));
            }
        }
        if (s)
            s = db.exec(QStringLiteral("COMMIT"));
    }
    if (!s)
        return s;
    return built.commit(withoutStaleJournal(d.path));
}

Status RecordFile::open(Access access)
{
    if (m_impl->db.isOpen())
        return Status::error(err::FileAlreadyOpen);
    return m_impl->openConnection(access, true);
}

void RecordFile::close()
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return;
    d.stopScan();
    // A stream is finished; a transaction the caller left open is undone.
    if (!sqlite3_get_autocommit(d.db.get())) {
        if (!d.streaming || !d.commitTransaction())
            (void)d.db.exec(QStringLiteral("ROLLBACK"));
    }
    d.bulkKeys = false;
    d.addsInTransaction = 0;
    d.closeConnection();
}

bool RecordFile::isOpen() const
{
    return m_impl->db.isOpen();
}

Status RecordFile::copyTo(const QString& target) const
{
    const Impl& d = *m_impl;
    if (d.db.isOpen())
        return Status::error(err::FileAlreadyOpen);
    if (!nameTaken(d.path))
        return Status::error(err::FileNotFound);
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(d.path).absoluteFilePath())
        return Status::success();
    if (Status s = folderAccepts(target); !s)
        return s;
    FileLock existing;
    if (nameTaken(target)) {
        if (Status s = existing.acquire(target, FileLock::Mode::Write); !s)
            return s;
    }

    // The source passes the checks of any open first, so a copy never carries
    // what an open would refuse. SQLite's backup copies a consistent image even
    // if a journal is pending.
    RecordFile source(d.schema, d.applicationId, d.formatVersion);
    source.setName(d.path);
    Status s = source.m_impl->openConnection(Access::ReadOnly, false);
    if (!s)
        return s;
    s = backupInto(source.m_impl->db.get(), target);
    source.close();
    return s;
}

namespace {

Status backupInto(sqlite3* from, const QString& target)
{
    FileReplacement built(target);
    Status s = built.begin();
    if (!s)
        return s;
    const QString temp = built.temporaryPath();
    {
        sqlite::Connection to;
        s = to.open(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (s) {
            sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from, "main");
            if (!backup) {
                s = sqlite::statusOf(to.get(), sqlite3_errcode(to.get()));
            } else {
                const int rc = sqlite3_backup_step(backup, -1);
                sqlite3_backup_finish(backup);
                s = rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(from, rc);
            }
        }
        to.close();
    }
    if (!s)
        return s;
    return built.commit(withoutStaleJournal(target));
}

} // namespace

Status RecordFile::changedOutside() const
{
    const Impl& d = *m_impl;
    if (!d.db.isOpen() || !d.lock.writeGuard())
        return Status::success();
    return d.lock.writeGuard()->stillTheOpenedFile(d.applicationId);
}

Status RecordFile::copyOpenTo(const QString& target) const
{
    const Impl& d = *m_impl;
    if (!d.db.isOpen())
        return notOpen();
    if (Status s = folderAccepts(target); !s)
        return s;
    FileLock existing;
    if (nameTaken(target)) {
        if (Status s = existing.acquire(target, FileLock::Mode::Write); !s)
            return s;
    }
    return backupInto(d.db.get(), target);
}

Record& RecordFile::buffer()
{
    return m_impl->buffer;
}

const Record& RecordFile::buffer() const
{
    return m_impl->buffer;
}

Status RecordFile::setToStart()
{
    Impl& d = *m_impl;
    if (Status s = d.readyIfOpen(); !s)
        return s;
    d.scanAfter = 0;
    return Status::success();
}

Status RecordFile::next()
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return notOpen();
    if (!d.scanActive) {
        d.st.scan.reset();
        d.st.scan.bindInt(1, d.scanAfter);
        d.scanActive = true;
    }
    const int rc = sqlite3_step(d.st.scan.get());
    if (rc == SQLITE_ROW) {
        d.readRow(d.st.scan);
        d.scanAfter = d.position;
        return Status::success();
    }
    d.stopScan();
    return rc == SQLITE_DONE ? Status::error(err::RecordNotAvailable) : sqlite::statusOf(d.db.get(), rc);
}

qint64 RecordFile::position() const
{
    return m_impl->position;
}

Status RecordFile::get(qint64 position)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return notOpen();
    sqlite::Statement& q = d.st.byPosition;
    q.bindInt(1, position);
    const int rc = sqlite3_step(q.get());
    Status s = rc == SQLITE_ROW ? Status::success()
        : rc == SQLITE_DONE     ? Status::error(err::RecordNotAvailable)
                                : sqlite::statusOf(d.db.get(), rc);
    if (rc == SQLITE_ROW)
        d.readRow(q);
    q.reset();
    return s;
}

Status RecordFile::add()
{
    Impl& d = *m_impl;
    if (Status s = d.readyToWrite(); !s)
        return s;
    d.bindFields(d.st.insert);
    Status s = d.stepWrite(d.st.insert);
    if (s) {
        d.position = sqlite3_last_insert_rowid(d.db.get());
        d.noteAdd();
    }
    return s;
}

namespace {

// Put and erase act on the record read last, which must have been read.
Status currentWritable(RecordFile::Impl& d)
{
    if (Status s = d.readyToWrite(); !s)
        return s;
    return d.position > 0 ? Status::success() : Status::error(err::RecordNotAvailable);
}

// A change of the current record that touched no row found it gone.
Status stepOnCurrent(RecordFile::Impl& d, sqlite::Statement& stmt)
{
    Status s = d.stepWrite(stmt);
    if (s && sqlite3_changes(d.db.get()) == 0)
        return Status::error(err::RecordNotAvailable);
    return s;
}

} // namespace

Status RecordFile::put()
{
    Impl& d = *m_impl;
    if (Status s = currentWritable(d); !s)
        return s;
    d.bindFields(d.st.update);
    d.st.update.bindInt(int(d.schema.fields.size()) + 1, d.position);
    return stepOnCurrent(d, d.st.update);
}

Status RecordFile::putField(int field)
{
    Impl& d = *m_impl;
    if (field < 0 || field >= int(d.schema.fields.size()))
        return Status::error(err::InvalidRecordDeclaration);
    if (Status s = currentWritable(d); !s)
        return s;
    sqlite::Statement one;
    if (Status s = one.prepare(d.db.get(), sql::updateField(d.schema, field)); !s)
        return s;
    if (d.schema.fields[size_t(field)].type == FieldType::Text)
        one.bindText(1, d.buffer.text(field));
    else
        one.bindInt(1, d.buffer.number(field));
    one.bindInt(2, d.position);
    return stepOnCurrent(d, one);
}

Status RecordFile::erase()
{
    Impl& d = *m_impl;
    if (Status s = currentWritable(d); !s)
        return s;
    d.st.erase.bindInt(1, d.position);
    return stepOnCurrent(d, d.st.erase);
}

Status RecordFile::append()
{
    Impl& d = *m_impl;
    if (Status s = d.writable(); !s)
        return s;
    // The keys go until buildKeys; a file closed before then reports 46 when opened.
    if (!d.keysDropped) {
        d.stopScan();
        Status dropped = d.dropIndexes();
        if (!dropped)
            return dropped;
        d.keysDropped = true;
        d.bulkKeys = false; // buildKeys() builds them now
    }
    return add();
}

void RecordFile::setWhileBusy(std::function<bool()> goOn)
{
    m_impl->db.setWhileBusy(std::move(goOn));
}

Status RecordFile::buildKeys()
{
    Impl& d = *m_impl;
    const bool wasOpen = d.db.isOpen();
    if (!wasOpen) {
        if (Status s = d.openConnection(Access::ReadWriteDenyWrite, false); !s)
            return s;
    } else if (Status s = d.writable(); !s) {
        return s;
    }
    d.stopScan();
    const bool ownTransaction = sqlite3_get_autocommit(d.db.get()) != 0;
    Status s = ownTransaction ? d.db.exec(QStringLiteral("BEGIN IMMEDIATE")) : Status::success();
    if (s)
        s = d.createIndexes();
    if (s)
        d.bulkKeys = false;
    if (ownTransaction) {
        if (s)
            s = d.db.exec(QStringLiteral("COMMIT"));
        else
            (void)d.db.exec(QStringLiteral("ROLLBACK")); // the first failure is the one to report
    }
    if (s)
        d.keysDropped = false;
    if (!wasOpen)
        d.closeConnection();
    return s;
}

Status RecordFile::stream()
{
    Impl& d = *m_impl;
    if (Status s = d.readyToWrite(); !s)
        return s;
    if (!sqlite3_get_autocommit(d.db.get()))
        return Status::success(); // already inside a transaction
    Status s = d.db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    d.streaming = s.ok();
    d.addsInTransaction = 0;
    return s;
}

Status RecordFile::flush()
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return notOpen();
    if (!d.streaming)
        return Status::success();
    d.stopScan();
    Status s = d.commitTransaction();
    if (s)
        d.streaming = false;
    return s;
}

Status RecordFile::send(const QString& driverCommand)
{
    // Both commands are answered; SQLite needs neither: reads are never slowed by
    // bookkeeping, and a lock dies with the process that held it.
    const QString command = driverCommand.trimmed().toUpper();
    if (command == QLatin1String("QUICKSCAN=ON") || command == QLatin1String("QUICKSCAN=OFF")
        || command.startsWith(QLatin1String("RECOVER=")))
        return Status::success();
    return Status::fileSystem(0, QStringLiteral("Unknown driver command \"%1\"").arg(driverCommand));
}

qint64 RecordFile::records() const
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return 0;
    sqlite::Statement& q = d.st.count;
    const qint64 n = sqlite3_step(q.get()) == SQLITE_ROW ? q.columnInt(0) : 0;
    q.reset();
    return n;
}

Status RecordFile::begin()
{
    Impl& d = *m_impl;
    if (Status s = d.readyToWrite(); !s)
        return s;
    if (d.streaming) {
        // The stream's transaction becomes the caller's, to end with commit().
        d.streaming = false;
        return Status::success();
    }
    sqlite3_busy_timeout(d.db.get(), 1000);
    d.addsInTransaction = 0;
    Status s = d.db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    return s;
}

Status RecordFile::commit()
{
    Impl& d = *m_impl;
    if (Status s = d.readyIfOpen(); !s)
        return s;
    return d.commitTransaction();
}

Status RecordFile::rollback()
{
    Impl& d = *m_impl;
    if (Status s = d.readyIfOpen(); !s)
        return s;
    Status s = d.db.exec(QStringLiteral("ROLLBACK"));
    // Indexes dropped inside the transaction are back; dropped before it, they are not.
    if (s) {
        Impl::SchemaCheck check;
        d.keysDropped = !d.checkObjects(check).ok() || check.keysMissing || !check.asciiKeys.empty();
        d.bulkKeys = false;
        d.addsInTransaction = 0;
    }
    return s;
}

} // namespace panelry
