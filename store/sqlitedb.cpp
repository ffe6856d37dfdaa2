// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlitedb.h"
#include "files/nativepath.h"

#include "store/record.h"
#include "store/writeguard.h"
#include "values/textorder.h"

#include <cerrno>
#include <cstring>

namespace panelry::sqlite {

namespace {

// Steps between two calls of the progress handler.
constexpr int ProgressInterval = 100'000;

// The SQL function views use to compare upper-cased text; SQLite's own upper()
// knows only ASCII letters.
void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The text is fetched before its length: fetching may convert the value to UTF-8, and the byte
    // count must be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray upper = upperSameLength(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    // The upper-cased bytes die with this call, so SQLite is told to copy them.
    sqlite3_result_text(ctx, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

// Lengths are in bytes. Indexes are stored in this order, so a change in how it compares would put
// those in existing files out of order.
int noCaseCollation(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    return compareNoCaseUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}

// A nonzero result interrupts the statement. With the default limit the 20,000th call reaches
// exactly 2,000,000,000 and passes; the 20,001st stops the run without asking whileBusy. A refusal
// by whileBusy leaves stopped false.
int countWork(void* context)
{
    auto* work = static_cast<Connection::Work*>(context);
    work->steps += ProgressInterval;
    work->stopped = work->steps > work->limit;
    if (work->stopped)
        return 1;
    return work->whileBusy && !work->whileBusy() ? 1 : 0;
}

// Gives each run its full allowance; otherwise the steps of many short statements would add up
// until one of them was stopped.
int statementStarts(unsigned, void* context, void*, void*)
{
    auto* work = static_cast<Connection::Work*>(context);
    work->steps = 0;
    work->stopped = false;
    return 0;
}

} // namespace

int addNoCaseCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, NoCaseCollation, SQLITE_UTF8, nullptr, noCaseCollation, nullptr);
}

QString statementTooLongText()
{
    return QStringLiteral("A statement ran too long and was stopped; the file may be damaged or made to hang programs");
}

// The low byte of a result is its primary code, so detailed codes take their family's case:
// SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
Status statusOf(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return Status::success();
    // A file another program deleted, replaced or cut says so, whatever SQLite
    // made of it ("no such table" for a file cut to nothing).
    if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED && (rc & 0xff) != SQLITE_INTERRUPT) {
        if (Status outside = outsideChangeOf(db); !outside)
            return outside;
    }
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    switch (rc & 0xff) {
    case SQLITE_INTERRUPT:
        return Status::fileSystem(SQLITE_INTERRUPT, statementTooLongText());
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status::error(err::FileLocked);
    case SQLITE_NOTADB:
        return Status::error(err::InvalidRecordDeclaration);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Status::error(err::AccessDenied);
    case SQLITE_CANTOPEN:
        if (sysErrno == ENOENT || sysErrno == EACCES || sysErrno == EPERM)
            return Status::fromErrno(sysErrno);
        break;
    default:
        break;
    }
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (sysErrno != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sysErrno));
    Status s = Status::fileSystem(extended, text);
    // Pages that read short or wrong: the file was cut or written over.
    if ((rc & 0xff) == SQLITE_CORRUPT || extended == SQLITE_IOERR_SHORT_READ) {
        // This replaces the status built above, so the driver's code is set again on the new one;
        // sysErrno is filled in below for both.
        s = Status::changedOutside(Cause::Damaged);
        s.osCode = extended;
    }
    // SQLite keeps no errno for a full disk; the system's word for it is ENOSPC.
    s.sysErrno = sysErrno == 0 && (rc & 0xff) == SQLITE_FULL ? ENOSPC : sysErrno;
    return s;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Moving a statement onto itself would otherwise finalize it and leave null.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Status Statement::prepare(sqlite3* db, const QString& sql)
{
    // The old statement is released first, so one object can be prepared repeatedly. After a
    // failure SQLite leaves null and isPrepared() is false. Only the first statement in the text
    // is compiled.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc
        = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
    return statusOf(db, rc);
}

void Statement::bindText(int index, const QString& value)
{
    // The length is in bytes, two per UTF-16 unit: 5 units give 10. SQLite copies the text, so
    // value need not outlive the call.
    sqlite3_bind_text16(m_stmt, index, value.utf16(), int(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

QString Statement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

void Statement::reset()
{
    if (m_stmt) {
        // A reset alone keeps the bound values; clearing them makes every parameter NULL until it
        // is bound again.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

Status Connection::open(const QString& path, int flags, const char* vfs)
{
    close();
    const int rc = sqlite3_open_v2(nativePath(path).constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        // Read before close(): a failed open usually still yields a handle, which holds the error
        // text and has to be released.
        Status s = statusOf(m_db, rc);
        close();
        return s;
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (Status s = configure(); !s) {
        close();
        return s;
    }
    return Status::success();
}

Status Connection::configure()
{
    struct Setting {
        int option, value;
    };
    for (const Setting setting : { Setting { SQLITE_DBCONFIG_DEFENSIVE, 1 }, { SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0 },
             { SQLITE_DBCONFIG_ENABLE_TRIGGER, 0 }, { SQLITE_DBCONFIG_ENABLE_VIEW, 0 } }) {
        // Starts at a value no setting asks for, so an option that leaves it unwritten fails the
        // check below.
        int now = -1;
        const int rc = sqlite3_db_config(m_db, setting.option, setting.value, &now);
        if (rc != SQLITE_OK || now != setting.value)
            return Status::fileSystem(rc, QStringLiteral("The catalogue engine refused a safety setting"));
    }
    // Before anything reads the schema, whose indexes name the collation.
    int rc = addNoCaseCollation(m_db);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(m_db, "panelry_upper", 1,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, upperFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return statusOf(m_db, rc);
    // SQLite keeps the address of m_work, so the connection object must stay where it is while
    // open.
    sqlite3_progress_handler(m_db, ProgressInterval, countWork, &m_work);
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, statementStarts, &m_work);
    return Status::success();
}

void Connection::close()
{
    if (m_db) {
        // With statements still unfinalized, SQLite puts off the real close until the last of them
        // is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Status Connection::exec(const QString& sql)
{
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    return statusOf(m_db, rc);
}

Status Connection::queryInt(const QString& sql, qint64& out)
{
    Statement st;
    if (Status s = st.prepare(m_db, sql); !s)
        return s;
    // No row (SQLITE_DONE) counts as success and leaves out untouched, so give it a value first. A
    // NULL, such as min() over an empty table, reads as 0.
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW)
        return statusOf(m_db, rc);
    out = st.columnInt(0);
    return Status::success();
}

} // namespace panelry::sqlite
