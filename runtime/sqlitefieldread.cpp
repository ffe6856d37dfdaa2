// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a few fields of every record. Only those columns are selected, so
// SQLite can answer from an index that holds them instead of walking every wide
// row.
#include "runtime/recordfile.h"

#include "runtime/sqliterecordfile.h"
#include "runtime/sqliteschema.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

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

qint64 RecordFile::ColumnRow::position() const
{
    return sqlite3_column_int64(m_row, 0);
}

QByteArrayView RecordFile::ColumnRow::stored(int i) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_row, i + 1));
    return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(m_row, i + 1) : 0);
}

QString RecordFile::ColumnRow::text(int i) const
{
    const QByteArrayView bytes = stored(i);
    const FieldDef& def = *m_defs[size_t(i)];
    // No more bytes than the width, no trailing blank, no NUL: the decoded text
    // needs no fitting (decoding never makes more characters than bytes).
    if (bytes.size() <= def.width && (bytes.isEmpty() || bytes.back() != ' ')
        && !std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return QString::fromUtf8(bytes);
    return fittedText(QString::fromUtf8(bytes), def);
}

qint64 RecordFile::ColumnRow::number(int i) const
{
    const FieldType type = m_defs[size_t(i)]->type;
    return std::clamp(qint64(sqlite3_column_int64(m_row, i + 1)), Record::minimum(type), Record::maximum(type));
}

bool RecordFile::hasListIndex(int listIndex) const
{
    const Impl& d = *m_impl;
    if (!d.db.isOpen() || listIndex < 0 || listIndex >= int(d.schema.listIndexes.size()))
        return false;
    return d.listIndexPresent(listIndex);
}

Status RecordFile::scanColumns(const ColumnScan& scan, const std::function<void(const ColumnRow&)>& each)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    if (scan.listIndex >= int(d.schema.listIndexes.size()))
        return Status::error(err::InvalidRecordDeclaration);
    std::vector<const FieldDef*> defs;
    QStringList columns { QLatin1String(sql::PositionColumn) };
    for (int field : scan.fields) {
        if (field < 0 || field >= int(d.schema.fields.size()))
            return Status::error(err::InvalidRecordDeclaration);
        defs.push_back(&d.schema.fields[size_t(field)]);
        columns << sql::quoted(defs.back()->name);
    }
    QStringList order;
    if (scan.listIndex >= 0)
        for (int field : d.schema.listIndexes[size_t(scan.listIndex)].order)
            order << sql::quoted(d.schema.fields[size_t(field)].name);
    order << QLatin1String(sql::PositionColumn);

    qint64 first = 0;
    if (Status s = firstPosition(d, scan.skipFirst, first); !s)
        return s;
    sqlite::Statement q;
    if (Status s = q.prepare(d.db.get(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(columns.join(QStringLiteral(", ")), sql::quoted(d.schema.table), order.join(QStringLiteral(", "))));
        !s)
        return s;
    const ColumnRow row(q.get(), defs);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        if (first != 0 && row.position() == first)
            continue;
        each(row);
    }
    return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(d.db.get(), rc);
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
