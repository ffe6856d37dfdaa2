// SPDX-License-Identifier: GPL-3.0-or-later
// Thin owners of a SQLite connection and its prepared statements, and the mapping
// of SQLite results to the runtime's error codes. Internal to the record layer.
#pragma once

#include "values/status.h"

#include <QString>
#include <functional>
#include <sqlite3.h>

namespace panelry::sqlite {

// SQLITE_BUSY -> 32, NOTADB -> 47, READONLY/PERM/AUTH -> 5, CANTOPEN by errno,
// everything else 90 with the driver's code and text (and the OS text if any).
Status statusOf(sqlite3* db, int rc);

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(Statement&& other) noexcept
        : m_stmt(other.m_stmt)
    {
        other.m_stmt = nullptr;
    }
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

// A file from elsewhere is SQL that someone else wrote, so every connection is
// opened to run nothing of it: defensive mode, no trusted schema, no triggers, no
// views, our functions and collation callable only from our own statements, and
// a bound on the work of any one statement run.
class Connection {
public:
    // Virtual machine steps one statement run may take: far beyond a bulk
    // operation over 300,000 entries, a small fraction of a minute's work.
    static constexpr qint64 DefaultStatementLimit = 2'000'000'000;

    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `vfs` null: SQLite's default.
    Status open(const QString& path, int flags, const char* vfs = nullptr);
    // A statement run that exceeds the limit stops with 90 and says why.
    void setStatementLimit(qint64 steps) { m_work.limit = steps; }
    // Asked every so many steps of any statement, on this and later opens;
    // false interrupts the statement.
    void setWhileBusy(std::function<bool()> goOn) { m_work.whileBusy = std::move(goOn); }
    void close();
    sqlite3* get() const { return m_db; }
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements without parameters (pragmas, DDL, BEGIN/COMMIT).
    Status exec(const QString& sql);
    // The first column of the first row of a statement without parameters.
    Status queryInt(const QString& sql, qint64& out);

    // The work of the statement run in progress, counted by the progress handler
    // and reset whenever a statement starts.
    struct Work {
        qint64 steps = 0;
        qint64 limit = DefaultStatementLimit;
        bool stopped = false; // the last run was stopped for its length
        std::function<bool()> whileBusy;
    };

private:
    Status configure();

    sqlite3* m_db = nullptr;
    Work m_work;
};

// Registers our no-case collation on a connection; SQLITE_OK when done. Every
// connection that writes a file of ours, or reads it in a key's order, needs it.
int addNoCaseCollation(sqlite3* db);

// The text a statement stopped for running too long reports.
QString statementTooLongText();

} // namespace panelry::sqlite
