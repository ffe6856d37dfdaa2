// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/record.h"

#include <algorithm>
#include <limits>

namespace panelry {

namespace {

// Digits of a number in its fixed image width: a sign place (blank or '-') for
// types that can be negative, then zero-padded digits.
QString numberImage(const FieldDef& field, qint64 value)
{
    const int width = imageWidth(field);
    if (field.type == FieldType::Byte)
        return QString::number(value).rightJustified(width, QLatin1Char('0'));
    // Only types with a sign place reach this line, so the digits get one column less than the
    // field. With a width of 8, -1250 becomes "-0001250" and 1250 becomes " 0001250".
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width - 1, QLatin1Char('0'));
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + digits;
}

} // namespace

// Trims only U+0020, so tabs and other white space at the end stay.
QString rtrimmed(const QString& value)
{
    qsizetype end = value.size();
    while (end > 0 && value.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == value.size() ? value : value.left(end);
}

// Counts a surrogate pair as one character, so the cut never splits one. With a width of 3, a
// letter, a pair and two more letters keep four UTF-16 units. Trimming comes after the cut, which
// may leave blanks at the new end.
QString fitText(const QString& value, int width)
{
    qsizetype units = 0;
    int chars = 0;
    while (units < value.size() && chars < width) {
        const bool pair
            = value.at(units).isHighSurrogate() && units + 1 < value.size() && value.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
        ++chars;
    }
    return rtrimmed(value.left(units));
}

QString storableText(const QString& value, int width)
{
    // Most text has neither NULs nor surrogates: then only the width and the
    // trailing blanks matter, and the value is kept without a copy.
    const ushort* units = value.utf16();
    bool plain = true;
    // The mask 0xF800 matches the whole surrogate range, D800 to DFFF, in one test.
    for (qsizetype i = 0, n = value.size(); i < n && plain; ++i)
        plain = units[i] != 0 && (units[i] & 0xF800) != 0xD800;
    // Without surrogates each unit is one character, so size() can be compared with the width
    // directly.
    if (plain)
        return rtrimmed(value.size() > width ? value.left(width) : value);

    // Each NUL becomes a blank and each unpaired surrogate U+FFFD, one for one. Fitting has to
    // wait until this is done, because NULs at the end have by then become blanks to trim.
    QString clean;
    clean.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += value.at(++i);
        } else if (c.isSurrogate()) {
            clean += QChar(QChar::ReplacementCharacter);
        } else if (c.unicode() == 0) {
            clean += QLatin1Char(' ');
        } else {
            clean += c;
        }
    }
    return fitText(clean, width);
}

// Maps one code point at a time, so a letter whose upper case is several letters, such as the
// German sharp s, stays as it is. A mapping that would change the number of UTF-16 units is
// dropped too, which keeps every position in the text valid.
QString upperSameLength(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, value.at(i + 1)));
            // An upper case outside the BMP still takes exactly one pair.
            if (QChar::requiresSurrogates(upper)) {
                result += QChar(QChar::highSurrogate(upper));
                result += QChar(QChar::lowSurrogate(upper));
            } else {
                result += c;
                result += value.at(i + 1);
            }
            ++i;
        } else {
            const char32_t upper = QChar::toUpper(char32_t(c.unicode()));
            result += QChar::requiresSurrogates(upper) ? c : QChar(char16_t(upper));
        }
    }
    return result;
}

// Keeps only the schema's address, so the schema must outlive the record and its copies.
Record::Record(const Schema& schema)
    : m_schema(&schema)
    , m_values(schema.fields.size())
{
}

void Record::setText(int field, const QString& value)
{
    const FieldDef& def = m_schema->fields[size_t(field)];
    if (def.type != FieldType::Text)
        return;
    m_values[size_t(field)].text = storableText(value, def.width);
}

// A number of zero counts as blank, so an entered 0 cannot be told from a field never set.
bool Record::isBlank(int field) const
{
    const Value& v = m_values[size_t(field)];
    if (m_schema->fields[size_t(field)].type == FieldType::Text)
        return v.text.isEmpty(); // kept without trailing blanks
    return v.number == 0;
}

qint64 Record::minimum(FieldType type)
{
    switch (type) {
    case FieldType::Decimal:
        return -9999999;
    case FieldType::Byte:
        return 0;
    case FieldType::Long:
        return std::numeric_limits<qint32>::min();
    case FieldType::Text:
        break;
    }
    return 0;
}

qint64 Record::maximum(FieldType type)
{
    switch (type) {
    case FieldType::Decimal:
        return 9999999;
    case FieldType::Byte:
        return 255;
    case FieldType::Long:
        return std::numeric_limits<qint32>::max();
    case FieldType::Text:
        break;
    }
    return 0;
}

// Out-of-range values are clamped, not refused: a Byte given 300 holds 255, and given -5 holds 0.
// A text field is left untouched.
void Record::setNumber(int field, qint64 value)
{
    const FieldType type = m_schema->fields[size_t(field)].type;
    if (type == FieldType::Text)
        return;
    m_values[size_t(field)].number = std::clamp(value, minimum(type), maximum(type));
}

void Record::clear()
{
    for (Value& v : m_values)
        v = Value {};
}

// Joins the fields in schema order without separators, so each one must fill its full width for
// the next to start in its column.
QString Record::image() const
{
    QString out;
    out.reserve(m_schema->imageSize());
    for (size_t i = 0; i < m_values.size(); ++i) {
        const FieldDef& def = m_schema->fields[i];
        if (def.type != FieldType::Text) {
            out += numberImage(def, m_values[i].number);
            continue;
        }
        const QString& t = m_values[i].text;
        out += t;
        // Width counts characters, so a surrogate pair takes one place.
        const int chars
            = int(t.size()) - int(std::count_if(t.begin(), t.end(), [](QChar c) { return c.isLowSurrogate(); }));
        // A text of four units with one pair is three characters, so a width of 10 adds seven
        // blanks and the field takes eleven units.
        out += QString(std::max(0, def.width - chars), QLatin1Char(' '));
    }
    return out;
}

QString Record::upperImage() const
{
    return upperSameLength(image());
}

Record Record::upperCased() const
{
    Record copy(*this);
    // Writes past setText without refitting, which holds because upper-casing here keeps the
    // length.
    for (Value& v : copy.m_values)
        v.text = upperSameLength(v.text);
    return copy;
}

// Values are taken over by position and not refitted, so both schemas need the same field types
// and widths; the assertion compares only the number of fields, and only in debug builds.
void Record::copyFrom(const Record& other)
{
    Q_ASSERT(&other.schema() == m_schema || other.schema().fields.size() == m_schema->fields.size());
    m_values = other.m_values;
}

// Compares values alone; the schemas play no part.
bool operator==(const Record& a, const Record& b)
{
    return a.m_values == b.m_values;
}

} // namespace panelry
