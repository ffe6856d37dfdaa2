// SPDX-License-Identifier: GPL-3.0-or-later
// Record views: one prepared SELECT per view. The key gives ORDER BY and, for an
// optional key, the partial index's own condition; the filter adds conditions
// whose values are all bound parameters.
#include "store/recordfile.h"

#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"
#include "values/textorder.h"

#include <QStringList>
#include <cmath>

namespace panelry {

namespace sql = recordsql;

namespace {

// Runs a record view as a single SELECT over its file. open() builds the text from the key and the
// filter, prepares it and binds the values; next() steps it and hands the row to the file's
// readRow(), so the record lands in the RecordFile and views of one file share that place. close()
// drops the statement but keeps key and filter, so the view can be opened again.
QString opText(Condition::Op op)
{
    switch (op) {
    case Condition::Op::Equal:
        return QStringLiteral("=");
    case Condition::Op::NotEqual:
        return QStringLiteral("<>");
    case Condition::Op::Less:
        return QStringLiteral("<");
    case Condition::Op::LessOrEqual:
        return QStringLiteral("<=");
    case Condition::Op::Greater:
        return QStringLiteral(">");
    case Condition::Op::GreaterOrEqual:
        return QStringLiteral(">=");
    case Condition::Op::NotBlank:
        // NotBlank has no operator or parameter; open() writes its test itself and never asks for
        // this text.
        break;
    }
    return QString();
}

// The left side of a condition: the column, or its text form compared without
// regard to case, text in the no-case keys' own order.
QString operand(const FieldDef& field, bool upperText)
{
    QString column = sql::quoted(field.name);
    if (!upperText)
        return column;
    switch (field.type) {
    case FieldType::Text:
        // An explicit COLLATE on the left operand governs the whole comparison, so the bound value
        // needs none.
        return QStringLiteral("%1 COLLATE %2").arg(column, QLatin1String(NoCaseCollation));
    case FieldType::Decimal:
        // Dividing by 100.0 rather than 100 keeps the hundredths: 1250 gives '12.50', where
        // integer division would give '12.00'. The comparison is then between texts, character by
        // character.
        return QStringLiteral("printf('%.2f', %1 / 100.0)").arg(column);
    default:
        return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    }
}

// A number field's value: hundredths for Decimal; text such as "12.50" is read
// as an amount there.
qint64 numberValue(const FieldDef& field, const QVariant& value)
{
    if (field.type == FieldType::Decimal && value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Rounding absorbs binary fractions: "0.29" times 100 falls just under 29 and would be cut
        // to 28. Text that is not a number counts as 0.
        const double amount = value.toString().trimmed().toDouble(&ok);
        return ok ? qint64(std::llround(amount * 100.0)) : 0;
    }
    // A Decimal value that is not a string is taken to be in hundredths already.
    return value.toLongLong();
}

} // namespace

struct RecordView::Impl {
    // Held by reference, so the file must outlive the view.
    RecordFile& file;
    int key;
    std::vector<Condition> filter;
    sqlite::Statement stmt;
};

RecordView::RecordView(RecordFile& file, int key, std::vector<Condition> filter)
    : m_impl(std::make_unique<Impl>(Impl { file, key, std::move(filter), {} }))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
RecordView::~RecordView() = default;

Status RecordView::open()
{
    RecordFile::Impl& f = m_impl->file.impl();
    if (!f.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const Schema& schema = f.schema;
    const int key = m_impl->key;
    // A negative key passes: it means no key, and the rows come in position order.
    if (key >= int(schema.keys.size()))
        return Status::error(err::InvalidRecordDeclaration);

    QStringList where;
    if (key >= 0 && schema.keys[size_t(key)].optional)
        where << sql::keyPresence(schema, key);
    // Counts only the conditions that take a parameter. For Equal, NotBlank, Less the numbers are
    // ?1, none, ?2.
    int param = 0;
    for (const Condition& c : m_impl->filter) {
        if (c.field < 0 || c.field >= int(schema.fields.size()))
            return Status::error(err::InvalidRecordDeclaration);
        const FieldDef& def = schema.fields[size_t(c.field)];
        if (c.op == Condition::Op::NotBlank)
            where << sql::quoted(def.name)
                    + (def.type == FieldType::Text ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
        else
            where << QStringLiteral("%1 %2 ?%3").arg(operand(def, c.upperText), opText(c.op)).arg(++param);
    }
    QString text = sql::selectFrom(schema);
    if (!where.isEmpty())
        text += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    text += QStringLiteral(" ORDER BY ") + sql::orderBy(schema, key);
    if (Status s = m_impl->stmt.prepare(f.db.get(), text); !s)
        return s;

    // This loop must skip the same conditions as the one above, or values would be bound to the
    // wrong parameters.
    param = 0;
    for (const Condition& c : m_impl->filter) {
        if (c.op == Condition::Op::NotBlank)
            continue;
        const FieldDef& def = schema.fields[size_t(c.field)];
        ++param;
        // Here operand() turned the number into text, so the value is bound as text too. A text
        // field goes to the next branch with its case unchanged, since the collation deals with
        // case.
        if (c.upperText && def.type != FieldType::Text)
            m_impl->stmt.bindText(param, upperSameLength(rtrimmed(c.value.toString())));
        else if (def.type == FieldType::Text)
            m_impl->stmt.bindText(param, rtrimmed(c.value.toString()));
        else
            m_impl->stmt.bindInt(param, numberValue(def, c.value));
    }
    return Status::success();
}

Status RecordView::next()
{
    // Without a prepared statement the caller gets the same error as at the end of the rows.
    if (!m_impl->stmt.isPrepared())
        return Status::error(err::RecordNotAvailable);
    RecordFile::Impl& f = m_impl->file.impl();
    const int rc = sqlite3_step(m_impl->stmt.get());
    if (rc == SQLITE_ROW) {
        f.readRow(m_impl->stmt);
        return Status::success();
    }
    // Resetting ends the statement's read, so a finished or failed view does not keep one open on
    // the database.
    m_impl->stmt.reset();
    return rc == SQLITE_DONE ? Status::error(err::RecordNotAvailable) : sqlite::statusOf(f.db.get(), rc);
}

void RecordView::close()
{
    m_impl->stmt = sqlite::Statement {};
}

} // namespace panelry
