// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/sqlitedb.h"

#include <cerrno>
#include <cstring>

namespace panelry::sqlite {

// Turns SQLite result codes into Status values and owns the connection and statement handles the
// record layer works through. Connection opens the database and runs plain SQL, while Statement
// prepares, binds and reads one query. Failures go through statusOf, which reads the connection's
// most recent error, so it has to run before another call on that connection.
Status statusOf(sqlite3* db, int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return Status::success();
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const int sysErrno = db ? sqlite3_system_errno(db) : 0;
    // Extended codes keep their primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, masks to
    // 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Status::error(err::FileLocked);
    case SQLITE_NOTADB: return Status::error(err::InvalidRecordDeclaration);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return Status::error(err::AccessDenied);
    case SQLITE_CANTOPEN:
        if (sysErrno == ENOENT || sysErrno == EACCES || sysErrno == EPERM)
            return Status::fromErrno(sysErrno);
        break;
    default: break;
    }
    QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (sysErrno != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(sysErrno));
    Status s = Status::fileSystem(extended, text);
    // SQLite keeps no errno for a full disk; the system's word for it is ENOSPC.
    s.sysErrno = sysErrno == 0 && (rc & 0xff) == SQLITE_FULL ? ENOSPC : sysErrno;
    return s;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Status Statement::prepare(sqlite3* db, const QString& sql)
{
    // Finalizing null is a no-op, so a first prepare works too; after a failed one the statement
    // stays null.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                                      nullptr);
    return statusOf(db, rc);
}

void Statement::bindText(int index, const QString& value)
{
    // The length is in bytes, so three UTF-16 units give 6. SQLITE_TRANSIENT makes SQLite copy the
    // text, so `value` need not outlive the call.
    sqlite3_bind_text16(m_stmt, index, value.utf16(), int(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

QString Statement::columnText(int column) const
{
    // Fetch the text before its size: this call may convert the value to UTF-8, and the byte count
    // must match that form. NULL yields an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // sqlite3_reset alone keeps the old parameter values.
        sqlite3_clear_bindings(m_stmt);
    }
}

Status Connection::open(const QString& path, int flags)
{
    close();
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle holding the error, so read it before
        // closing.
        Status s = statusOf(m_db, rc);
        close();
        return s;
    }
    sqlite3_extended_result_codes(m_db, 1);
    return Status::success();
}

void Connection::close()
{
    if (m_db) {
        // With statements still unfinalized, SQLite defers the real close until the last is
        // finalized.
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
    const int rc = sqlite3_step(st.get());
    // No row at all is SQLITE_DONE, which returns success and leaves `out` unchanged.
    if (rc != SQLITE_ROW)
        return statusOf(m_db, rc);
    out = st.columnInt(0);
    return Status::success();
}

} // namespace panelry::sqlite
