// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL text of a record file, derived from its Schema: the table, one index per
// key, and the statements the record layer prepares. Only identifiers from the
// schema are written into the text; every value is a bound parameter.
#pragma once

#include "store/schema.h"

#include <QString>

namespace panelry::recordsql {

// The record position: INTEGER PRIMARY KEY AUTOINCREMENT, first column of every
// select, so positions only grow and are never reused.
inline constexpr auto PositionColumn = "position";

QString quoted(const QString& identifier);
QString createTable(const Schema& schema);
// How a no-case key compares: files before our own collation used SQLite's
// NOCASE, which folds A-Z only. Such an index is ours, to be rebuilt.
enum class NoCaseForm { Current, Ascii };
QString createIndex(const Schema& schema, int key, NoCaseForm form = NoCaseForm::Current);
QString dropIndex(const Schema& schema, int key);
// A list index's order: its components (text in our no-case collation), then
// position; the ORDER BY that reads it.
QString listIndexOrder(const Schema& schema, int index);
QString createListIndex(const Schema& schema, int index);
QString dropListIndex(const Schema& schema, int index);
// For an optional key: "(a <> '' OR b <> 0 ...)", the rows the key holds; the
// index's WHERE and the view's condition are this same text, so SQLite can use the
// partial index. Empty for a key that is not optional.
QString keyPresence(const Schema& schema, int key);
// The key's components (our no-case collation on text where the key says so),
// then position.
QString orderBy(const Schema& schema, int key);
// position, then every field in declaration order.
QString selectColumns(const Schema& schema);
QString selectFrom(const Schema& schema); // "SELECT <columns> FROM <table>"
QString insert(const Schema& schema); // fields bound as ?1..?n
QString update(const Schema& schema); // fields ?1..?n, position ?n+1
QString updateField(const Schema& schema, int field); // the field ?1, position ?2

} // namespace panelry::recordsql
