// SPDX-License-Identifier: GPL-3.0-or-later
// Searching what a window shows of every record for a text. A text field shown
// through a text picture is searched in the UTF-8 bytes SQLite hands out, in
// place: a match in the decoded text is a match in those bytes, since UTF-8 keeps
// the order of code points and never starts a character inside another. A match
// found in bytes other than ASCII is confirmed on the decoded, shown text; the bytes are
// decoded up front only where they could hide a match (a NUL shown as a blank, a
// byte order mark, letters beyond ASCII when ignoring case). A number or a date is
// formatted only when the text sought could stand in what its picture shows.
#include "store/recordfile.h"

#include "store/sqliterecordfile.h"
#include "store/sqliteschema.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem
#include <string>
#include <utility>

namespace panelry {

namespace sql = recordsql;

QString shownText(const Record& record, int field, const Picture& picture)
{
    if (record.schema().fields[size_t(field)].type == FieldType::Text)
        return picture.format(record.text(field));
    return picture.format(record.number(field));
}

namespace {

// Whether every character of `sought` is one the picture can show.
bool mayShow(const Picture& picture, const QString& sought)
{
    QStringView shown;
    switch (picture.kind()) {
    case Picture::Kind::Text:
        return true;
    case Picture::Kind::Amount:
        shown = u"0123456789$,.-";
        break;
    case Picture::Kind::Number:
        shown = u"0123456789- ";
        break;
    case Picture::Kind::Date:
        shown = u"0123456789/";
        break;
    }
    return std::all_of(sought.begin(), sought.end(), [shown](QChar c) { return shown.contains(c); });
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// How one shown field of a row is searched.
struct FieldPlan {
    const FieldDef* def;
    Picture picture;
    int column; // in the statement
    bool inBytes; // a text field shown as text
    int chars; // characters shown, when in bytes
};

class Sought {
public:
    Sought(const QString& text, bool ignoreCase)
        : m_text(ignoreCase ? text.toUpper() : text)
        , m_bytes(m_text.toUtf8())
        , m_ignoreCase(ignoreCase)
        , m_blank(m_text.contains(QLatin1Char(' ')))
        // A match in ASCII needs no decoding unless blanks cut from the end could
        // take it, or a NUL shown as a blank could make it.
        , m_asciiConfirms(!m_text.endsWith(QLatin1Char(' ')) && !m_text.contains(QChar(0)))
        // Half a surrogate pair matches inside a pair in UTF-16 only; a replacement
        // character stands for bytes that are not UTF-8.
        , m_bytesExact(!hasLoneSurrogate(m_text) && !m_text.contains(QChar(QChar::ReplacementCharacter)))
    {
    }

    const QString& text() const { return m_text; }
    bool ignoreCase() const { return m_ignoreCase; }
    bool hasBlank() const { return m_blank; }
    bool asciiConfirms() const { return m_asciiConfirms; }
    bool bytesExact() const { return m_bytesExact; }

    qsizetype byteCount() const { return m_bytes.size(); }
    // Where the first match in the bytes ends; null when there is none. glibc's
    // memmem is the quickest search of bytes there is here.
    const char* endInBytes(const char* begin, const char* end) const
    {
        if (end - begin < m_bytes.size()) // also keeps a null column from memmem
            return nullptr;
        const void* at = memmem(begin, size_t(end - begin), m_bytes.constData(), size_t(m_bytes.size()));
        return at ? static_cast<const char*>(at) + m_bytes.size() : nullptr;
    }
    bool inShown(const QString& shown) const { return (m_ignoreCase ? shown.toUpper() : shown).contains(m_text); }

private:
    QString m_text;
    QByteArray m_bytes;
    bool m_ignoreCase;
    bool m_blank;
    bool m_asciiConfirms;
    bool m_bytesExact;
};

// The bytes of the first `chars` characters. A byte that does not continue a
// character starts one when decoded too, so for bytes that are not UTF-8 this
// reaches at least as far as the decoded characters do.
int bytesOfChars(const char* p, int n, int chars)
{
    if (n <= chars)
        return n;
    int seen = 0;
    for (int i = 0; i < n; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80 && seen++ == chars)
            return i;
    }
    return n;
}

bool isAscii(const char* p, int n)
{
    quint64 any = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ull) == 0;
}

bool startsWithByteOrderMark(const char* p, int n)
{
    return n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0;
}

class RowSearch {
public:
    RowSearch(const Sought& sought, const std::vector<FieldPlan>& plan)
        : m_sought(sought)
        , m_plan(plan)
    {
    }

    bool matches(sqlite3_stmt* row)
    {
        for (const FieldPlan& field : m_plan) {
            if (field.inBytes ? inTextBytes(row, field) : inDecoded(row, field))
                return true;
        }
        return false;
    }

private:
    // The field as the buffer would hold it, shown through its picture.
    bool inDecoded(sqlite3_stmt* row, const FieldPlan& field) const
    {
        if (field.def->type != FieldType::Text) {
            const qint64 value = std::clamp<qint64>(sqlite3_column_int64(row, field.column),
                Record::minimum(field.def->type), Record::maximum(field.def->type));
            return m_sought.inShown(field.picture.format(value));
        }
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(row, field.column));
        const int n = p ? sqlite3_column_bytes(row, field.column) : 0;
        return m_sought.inShown(field.picture.format(fittedText(QString::fromUtf8(p, n), *field.def)));
    }

    bool inTextBytes(sqlite3_stmt* row, const FieldPlan& field)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(row, field.column));
        const int n = p ? sqlite3_column_bytes(row, field.column) : 0;
        if (!m_sought.bytesExact() || startsWithByteOrderMark(p, n))
            return inDecoded(row, field);
        const char* text = p;
        if (m_sought.ignoreCase()) {
            // Upper-cased ASCII stands for itself; other letters may change length.
            m_upper.resize(size_t(n));
            unsigned char any = 0;
            for (int i = 0; i < n; ++i) {
                const auto c = static_cast<unsigned char>(p[i]);
                any |= c;
                m_upper[size_t(i)] = char(unsigned(c - 'a') < 26u ? c - 32 : c);
            }
            if (any & 0x80)
                return inDecoded(row, field);
            text = m_upper.data();
        }
        const int shown = bytesOfChars(text, n, field.chars);
        if (const char* end = m_sought.endInBytes(text, text + shown))
            // ASCII decodes to itself, each byte one character, whatever follows
            // it; blanks cut from the end cannot take a match that ends in a
            // letter: only other bytes up to the match's end need the long way.
            return (m_sought.asciiConfirms() && isAscii(p, int(end - text))) || inDecoded(row, field);
        // A NUL is shown as a blank; bytes too few for the text hold no match either way.
        if (m_sought.hasBlank() && n >= m_sought.byteCount() && std::memchr(p, 0, size_t(n)))
            return inDecoded(row, field);
        return false;
    }

    const Sought& m_sought;
    const std::vector<FieldPlan>& m_plan;
    std::string m_upper;
};

} // namespace

Status RecordFile::searchShown(const ShownSearch& search, std::vector<qint64>& out)
{
    return searchShown(search, {}, [&out](const ScanRow& row) { out.push_back(row.position()); });
}

Status RecordFile::searchShown(
    const ShownSearch& search, const SearchProgress& progress, const std::function<void(const ScanRow&)>& found)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    const int fieldCount = int(d.schema.fields.size());
    const auto known = [fieldCount](int field) { return field >= 0 && field < fieldCount; };
    if (search.zeroField >= fieldCount
        || !std::all_of(search.fields.begin(), search.fields.end(), [&](const ShownField& f) { return known(f.field); })
        || !std::all_of(progress.carried.begin(), progress.carried.end(), known))
        return Status::error(err::InvalidRecordDeclaration);
    const bool zeroTest = search.zeroField >= 0 && d.schema.fields[size_t(search.zeroField)].type != FieldType::Text;
    const FieldType zeroType = zeroTest ? d.schema.fields[size_t(search.zeroField)].type : FieldType::Text;

    // Columns: the position, what is carried (as ScanRow reads them), the flag,
    // then the fields searched.
    const Sought sought(search.text, search.ignoreCase);
    QStringList columns { QLatin1String(sql::PositionColumn) };
    for (int field : progress.carried)
        columns << sql::quoted(d.schema.fields[size_t(field)].name);
    const int zeroColumn = int(columns.size());
    if (zeroTest)
        columns << sql::quoted(d.schema.fields[size_t(search.zeroField)].name);
    std::vector<FieldPlan> plan;
    for (const ShownField& shown : search.fields) {
        if (!mayShow(shown.picture, sought.text()))
            continue;
        const FieldDef& def = d.schema.fields[size_t(shown.field)];
        const bool inBytes = def.type == FieldType::Text && shown.picture.kind() == Picture::Kind::Text;
        plan.push_back(
            { &def, shown.picture, int(columns.size()), inBytes, std::min(shown.picture.width(), def.width) });
        columns << sql::quoted(def.name);
    }

    // Positions only grow, so the last one tells how far through the file a
    // row stands without counting the rows first.
    qint64 last = 0;
    if (progress.goOn) {
        if (Status s = d.db.queryInt(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                         .arg(QLatin1String(sql::PositionColumn), sql::quoted(d.schema.table)),
                last);
            !s)
            return s;
    }

    sqlite::Statement q;
    if (Status s = q.prepare(d.db.get(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(columns.join(QStringLiteral(", ")), sql::quoted(d.schema.table),
                    QLatin1String(sql::PositionColumn)));
        !s)
        return s;

    const ColumnScan carried { .fields = progress.carried };
    ScanRow row(q.get(), carried, d.schema);
    RowSearch rows(sought, plan);
    constexpr int AskEvery = 256; // rows: a few milliseconds at the most
    int untilAsked = AskEvery;
    bool first = true;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        if (std::exchange(first, false) && search.skipFirst)
            continue;
        row.m_position = sqlite3_column_int64(q.get(), 0);
        if (progress.goOn && --untilAsked == 0) {
            untilAsked = AskEvery;
            if (!progress.goOn(row.m_position, last))
                return Status::success();
        }
        if (zeroTest
            && std::clamp<qint64>(
                   sqlite3_column_int64(q.get(), zeroColumn), Record::minimum(zeroType), Record::maximum(zeroType))
                != 0)
            continue;
        if (sought.text().isEmpty() || rows.matches(q.get()))
            found(row);
    }
    return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(d.db.get(), rc);
}

} // namespace panelry
