// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a few fields of every record. Only those columns are selected, so
// SQLite can answer from an index that holds them instead of walking every wide
// row.
#include "store/recordfile.h"

#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"

#include <algorithm>

namespace panelry {

namespace sql = recordsql;

namespace {

// The blank test is the buffer's, so it is applied again after fitting; the SQL
// condition only lets SQLite use an optional key's partial index.
QString readFieldSql(const Schema& schema, const FieldDef& def, bool skipBlank, int key)
{
    const QString column = sql::quoted(def.name);
    QString text = QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(QLatin1String(sql::PositionColumn), column, sql::quoted(schema.table));
    if (skipBlank)
        text += QStringLiteral(" WHERE %1 <> %2")
                    .arg(column, def.type == FieldType::Text ? QStringLiteral("''") : QStringLiteral("0"));
    if (skipBlank && key >= 0) {
        // A non-blank first component puts the record in an optional key, so the
        // key's own condition changes nothing and lets SQLite read its index.
        if (const QString presence = sql::keyPresence(schema, key); !presence.isEmpty())
            text += QStringLiteral(" AND ") + presence;
        text += QStringLiteral(" ORDER BY ") + sql::orderBy(schema, key);
    }
    return text;
}

// The placeholder's position, or 0 (no record has it) when `skipFirst` is off.
Status firstPosition(RecordFile::Impl& d, bool skipFirst, qint64& first)
{
    first = 0;
    if (!skipFirst)
        return Status::success();
    return d.db.queryInt(
        QStringLiteral("SELECT min(%1) FROM %2").arg(QLatin1String(sql::PositionColumn), sql::quoted(d.schema.table)),
        first);
}

} // namespace

bool RecordFile::hasListIndex(int listIndex) const
{
    Impl& d = *m_impl;
    if (!d.db.isOpen() || listIndex < 0 || listIndex >= int(d.schema.listIndexes.size()))
        return false;
    return d.listIndexPresent(listIndex);
}

Status RecordFile::readField(int field, FieldScan scan, std::vector<FieldValue>& out)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    if (field < 0 || field >= int(d.schema.fields.size()))
        return Status::error(err::InvalidRecordDeclaration);
    const FieldDef& def = d.schema.fields[size_t(field)];
    const bool isText = def.type == FieldType::Text;
    if (scan.key >= int(d.schema.keys.size())
        || (scan.key >= 0 && d.schema.keys[size_t(scan.key)].fields.front() != field))
        return Status::error(err::InvalidRecordDeclaration);

    qint64 first = 0;
    if (Status s = firstPosition(d, scan.skipFirst, first); !s)
        return s;

    sqlite::Statement q;
    if (Status s = q.prepare(d.db.get(), readFieldSql(d.schema, def, scan.skipBlank, scan.key)); !s)
        return s;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        FieldValue value;
        value.position = q.columnInt(0);
        if (scan.skipFirst && value.position == first)
            continue;
        if (isText)
            value.text = fittedText(q.columnText(1), def);
        else
            value.number = std::clamp(q.columnInt(1), Record::minimum(def.type), Record::maximum(def.type));
        if (scan.skipBlank && (isText ? value.text.isEmpty() : value.number == 0))
            continue;
        out.push_back(std::move(value));
    }
    return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(d.db.get(), rc);
}

} // namespace panelry
