// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite's own verdict on a whole record file, keys included, read beside the
// program with the collation its no-case keys name.
#pragma once

#include "store/sqlitedb.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace panelry::test {

// "ok", or what is wrong.
inline QString integrityOf(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList verdict;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite::addNoCaseCollation(db) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW)
                verdict << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
    }
    if (verdict.isEmpty())
        verdict << QStringLiteral("cannot check: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return verdict.join(u'\n');
}

} // namespace panelry::test
