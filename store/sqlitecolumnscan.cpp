// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a few fields of every record in one pass. Only those columns are
// selected, and nothing is copied out of SQLite's row until the caller asks.
#include "store/recordfile.h"

#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"
#include "values/textpool.h"

#include <algorithm>
#include <cstring>

namespace panelry {

namespace sql = recordsql;

namespace {

sqlite3_stmt* statementOf(const void* statement)
{
    return static_cast<sqlite3_stmt*>(const_cast<void*>(statement));
}

} // namespace

QByteArrayView RecordFile::ScanRow::bytes(int column) const
{
    sqlite3_stmt* st = statementOf(m_statement);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column + 1));
    return text ? QByteArrayView(text, sqlite3_column_bytes(st, column + 1)) : QByteArrayView();
}

qint64 RecordFile::ScanRow::number(int column) const
{
    const FieldDef& def = m_schema.fields[size_t(m_scan.fields[size_t(column)])];
    return std::clamp(sqlite3_column_int64(statementOf(m_statement), column + 1), Record::minimum(def.type),
        Record::maximum(def.type));
}

Status RecordFile::scanColumns(const ColumnScan& scan, const std::function<void(const ScanRow&)>& visit)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const int fieldCount = int(d.schema.fields.size());
    const auto valid = [fieldCount](int f) { return f >= 0 && f < fieldCount; };
    if (!std::all_of(scan.fields.begin(), scan.fields.end(), valid)
        || (scan.zeroField >= 0
            && (!valid(scan.zeroField) || d.schema.fields[size_t(scan.zeroField)].type == FieldType::Text))
        || scan.listIndex >= int(d.schema.listIndexes.size()))
        return Status::error(err::InvalidRecordDeclaration);

    const QString table = sql::quoted(d.schema.table);
    const QString position = QLatin1String(sql::PositionColumn);
    qint64 first = 0; // no record has position 0
    if (scan.skipFirst) {
        if (Status s = d.db.queryInt(QStringLiteral("SELECT min(%1) FROM %2").arg(position, table), first); !s)
            return s;
    }

    QString text = QStringLiteral("SELECT ") + position;
    for (int field : scan.fields)
        text += QStringLiteral(", ") + sql::quoted(d.schema.fields[size_t(field)].name);
    text += QStringLiteral(" FROM ") + table;
    if (scan.zeroField >= 0)
        text += QStringLiteral(" WHERE ") + sql::quoted(d.schema.fields[size_t(scan.zeroField)].name)
            + QStringLiteral(" = ?1");
    if (scan.listIndex >= 0)
        text += QStringLiteral(" ORDER BY ") + sql::listIndexOrder(d.schema, scan.listIndex);

    d.stopScan();
    sqlite::Statement q;
    if (Status s = q.prepare(d.db.get(), text); !s)
        return s;
    if (scan.zeroField >= 0)
        q.bindInt(1, 0);
    ScanRow row(q.get(), scan, d.schema);
    int rc = SQLITE_ROW;
    // The first record is left out here rather than by the statement, which
    // would test every row's position once more.
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        row.m_position = sqlite3_column_int64(q.get(), 0);
        if (!scan.skipFirst || row.m_position != first)
            visit(row);
    }
    return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(d.db.get(), rc);
}

namespace {

// No more bytes than the width, no trailing blank, no NUL: the decoded text
// needs no fitting (decoding never makes more characters than bytes). Most
// stored text is so, and a list of many entries decodes one or two each.
bool fitsAsStored(const FieldDef& def, QByteArrayView bytes)
{
    return bytes.isEmpty()
        || (bytes.size() <= def.width && bytes.back() != ' ' && !std::memchr(bytes.data(), 0, size_t(bytes.size())));
}

} // namespace

QString RecordFile::textOf(int field, QByteArrayView bytes) const
{
    const FieldDef& def = m_impl->schema.fields[size_t(field)];
    if (fitsAsStored(def, bytes))
        return QString::fromUtf8(bytes);
    return fittedText(QString::fromUtf8(bytes), def);
}

QString RecordFile::textOf(int field, QByteArrayView bytes, TextPool& pool) const
{
    const FieldDef& def = m_impl->schema.fields[size_t(field)];
    if (fitsAsStored(def, bytes))
        return pool.fromUtf8(bytes);
    return pool.copy(fittedText(QString::fromUtf8(bytes), def));
}

} // namespace panelry
