// SPDX-License-Identifier: GPL-3.0-or-later
// Thin owners of a SQLite connection and its prepared statements, and the mapping
// of SQLite results to the runtime's error codes. Internal to the record layer.
#pragma once

#include "runtime/status.h"

#include <QString>
#include <sqlite3.h>

namespace panelry::sqlite {

// SQLITE_BUSY -> 32, NOTADB -> 47, READONLY/PERM/AUTH -> 5, CANTOPEN by errno,
// everything else 90 with the driver's code and text (and the OS text if any).
Status statusOf(sqlite3* db, int rc);

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) { other.m_stmt = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Status prepare(sqlite3* db, const QString& sql);
    bool isPrepared() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    // Parameters count from 1, as SQLite's do.
    void bindText(int index, const QString& value);
    void bindInt(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    QString columnText(int column) const;
    qint64 columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }
    void reset();

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection {
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Status open(const QString& path, int flags);
    void close();
    sqlite3* get() const { return m_db; }
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements without parameters (pragmas, DDL, BEGIN/COMMIT).
    Status exec(const QString& sql);
    // The first column of the first row of a statement without parameters.
    Status queryInt(const QString& sql, qint64& out);

private:
    sqlite3* m_db = nullptr;
};

} // namespace panelry::sqlite
