// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqliteschema.h"

#include "values/textorder.h"

#include <QStringList>

namespace panelry::recordsql {

namespace {

// Turns a Schema into SQL text without touching a database or keeping any state. Shared helpers
// keep the statements in step: keyTerm() words a key component for both the index and the ORDER
// BY, keyPresence() supplies the WHERE of a partial index, and listIndexOrder() opens the column
// list of a list index. Field, key and list index numbers are used unchecked, so callers must pass
// valid ones; only orderBy() accepts a negative key.
bool isText(const Schema& schema, int field)
{
    return schema.fields[size_t(field)].type == FieldType::Text;
}

// One component of a key, as an index or an ORDER BY names it.
QString keyTerm(const Schema& schema, const KeyDef& key, int field, NoCaseForm form)
{
    QString term = quoted(schema.fields[size_t(field)].name);
    // SQLite reads an index for an ORDER BY only when the collations agree, so both take their
    // wording from here. Number fields get no collation even in a no-case key.
    if (key.noCase && isText(schema, field))
        term += form == NoCaseForm::Current ? QStringLiteral(" COLLATE ") + QLatin1String(NoCaseCollation)
                                            : QStringLiteral(" COLLATE NOCASE");
    return term;
}

} // namespace

QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    // A quote inside a name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString createTable(const Schema& schema)
{
    // NOT NULL with a default leaves '' and 0 as the only blank values, the ones keyPresence()
    // tests for.
    QStringList columns { QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(QLatin1String(PositionColumn)) };
    for (const FieldDef& f : schema.fields)
        columns << quoted(f.name)
                + (f.type == FieldType::Text ? QStringLiteral(" TEXT NOT NULL DEFAULT ''")
                                             : QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(schema.table), columns.join(QStringLiteral(", ")));
}

QString createIndex(const Schema& schema, int key, NoCaseForm form)
{
    const KeyDef& k = schema.keys[size_t(key)];
    QStringList parts;
    // Position is not listed although orderBy() ends with it: it is the INTEGER PRIMARY KEY, hence
    // the rowid, which SQLite appends to every index entry anyway.
    for (int field : k.fields)
        parts << keyTerm(schema, k, field, form);
    QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                      .arg(quoted(k.name), quoted(schema.table), parts.join(QStringLiteral(", ")));
    if (k.optional)
        sql += QStringLiteral(" WHERE ") + keyPresence(schema, key);
    return sql;
}

QString dropIndex(const Schema& schema, int key)
{
    return QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(schema.keys[size_t(key)].name));
}

QString listIndexOrder(const Schema& schema, int index)
{
    QStringList parts;
    for (int field : schema.listIndexes[size_t(index)].order)
        parts << quoted(schema.fields[size_t(field)].name)
                + (isText(schema, field) ? QStringLiteral(" COLLATE ") + QLatin1String(NoCaseCollation) : QString());
    // Unlike in createIndex(), position must be spelled out, because createListIndex() puts the
    // carried columns after it. Left to the implicit rowid it would come behind them, and the
    // index would no longer match this order.
    parts << QLatin1String(PositionColumn);
    return parts.join(QStringLiteral(", "));
}

QString createListIndex(const Schema& schema, int index)
{
    const ListIndexDef& l = schema.listIndexes[size_t(index)];
    QStringList parts { listIndexOrder(schema, index) };
    // Carried columns are there to be read from the index, not compared, so they need no
    // collation.
    for (int field : l.carried)
        parts << quoted(schema.fields[size_t(field)].name);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoted(l.name), quoted(schema.table), parts.join(QStringLiteral(", ")));
}

QString dropListIndex(const Schema& schema, int index)
{
    return QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(schema.listIndexes[size_t(index)].name));
}

QString keyPresence(const Schema& schema, int key)
{
    const KeyDef& k = schema.keys[size_t(key)];
    if (!k.optional)
        return QString();
    QStringList terms;
    for (int field : k.fields)
        terms << quoted(schema.fields[size_t(field)].name)
                + (isText(schema, field) ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
    // The parentheses matter because callers join this text to other conditions with AND, which
    // binds tighter than OR. With fields a (text) and b (number), a row with a = '' and b = 5 is
    // in the key; one with '' and 0 is not.
    return QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString orderBy(const Schema& schema, int key)
{
    QStringList parts;
    if (key >= 0) {
        const KeyDef& k = schema.keys[size_t(key)];
        for (int field : k.fields)
            parts << keyTerm(schema, k, field, NoCaseForm::Current);
    }
    // Position settles ties between equal keys, and is the whole order when the key is negative.
    parts << QLatin1String(PositionColumn);
    return parts.join(QStringLiteral(", "));
}

QString selectColumns(const Schema& schema)
{
    QStringList columns { QLatin1String(PositionColumn) };
    for (const FieldDef& f : schema.fields)
        columns << quoted(f.name);
    return columns.join(QStringLiteral(", "));
}

QString selectFrom(const Schema& schema)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(selectColumns(schema), quoted(schema.table));
}

QString insert(const Schema& schema)
{
    // Position is left out so that SQLite assigns it.
    QStringList columns, params;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        columns << quoted(schema.fields[i].name);
        params << QStringLiteral("?%1").arg(i + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(schema.table), columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

QString update(const Schema& schema)
{
    QStringList sets;
    for (size_t i = 0; i < schema.fields.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(quoted(schema.fields[i].name)).arg(i + 1);
    // Position takes the number after the last field: with three fields, they are ?1 to ?3 and
    // position is ?4.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
        .arg(quoted(schema.table), sets.join(QStringLiteral(", ")), QLatin1String(PositionColumn))
        .arg(schema.fields.size() + 1);
}

QString updateField(const Schema& schema, int field)
{
    return QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2")
        .arg(quoted(schema.table), quoted(schema.fields[size_t(field)].name), QLatin1String(PositionColumn));
}

} // namespace panelry::recordsql
