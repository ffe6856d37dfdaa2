// SPDX-License-Identifier: GPL-3.0-or-later
// One record buffer laid out by a Schema. Text is kept without trailing blanks and
// cut to its field's width (in characters, never inside a character) on assignment;
// numbers are clamped to their type's range.
#pragma once

#include "runtime/schema.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace panelry {

class Record {
public:
    explicit Record(const Schema& schema);

    const Schema& schema() const { return *m_schema; }
    int fieldCount() const { return int(m_values.size()); }

    // Text of a text field without trailing blanks; a number field gives "".
    const QString& text(int field) const { return m_values[size_t(field)].text; }
    void setText(int field, const QString& value);
    bool isBlank(int field) const;

    // Hundredths for Decimal, plain value for Byte and Long; 0 for text fields.
    qint64 number(int field) const { return m_values[size_t(field)].number; }
    void setNumber(int field, qint64 value);

    void clear();  // text blank, numbers 0

    // The fixed-width image: every field in declaration order, text padded with
    // blanks to its width (one QChar per character), numbers as fixed-width
    // decimal digits. Find searches this.
    QString image() const;

    friend bool operator==(const Record& a, const Record& b);
    friend bool operator!=(const Record& a, const Record& b) { return !(a == b); }

private:
    struct Value {
        QString text;
        qint64 number = 0;
        friend bool operator==(const Value&, const Value&) = default;
    };
    const Schema* m_schema;
    std::vector<Value> m_values;
};

// Cuts text to at most `width` characters (code points), never splitting a
// surrogate pair, and removes trailing blanks.
QString fitText(const QString& value, int width);
QString rtrimmed(const QString& value);

} // namespace panelry
