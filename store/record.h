// SPDX-License-Identifier: GPL-3.0-or-later
// One record buffer laid out by a Schema. Text is kept without trailing blanks and
// cut to its field's width (in characters, never inside a character) on assignment;
// numbers are clamped to their type's range. Copying a Record copies every field
// exactly, so a plain copy is the byte-for-byte copy the editing logic keeps.
#pragma once

#include "store/schema.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace panelry {

namespace sqlite {
class Statement;
}

class Record {
public:
    explicit Record(const Schema& schema);

    const Schema& schema() const { return *m_schema; }
    int fieldCount() const { return int(m_values.size()); }

    // Text of a text field without trailing blanks; a number field gives "".
    const QString& text(int field) const { return m_values[size_t(field)].text; }
    void setText(int field, const QString& value);
    bool isBlank(int field) const; // text empty or all blanks; a number 0

    // Hundredths for Decimal, plain value for Byte and Long; 0 for text fields.
    qint64 number(int field) const { return m_values[size_t(field)].number; }
    void setNumber(int field, qint64 value);
    static qint64 minimum(FieldType type);
    static qint64 maximum(FieldType type);

    void clear(); // text blank, numbers 0

    // The fixed-width image: every field in declaration order, text padded with
    // blanks to its width (one QChar per character), numbers as fixed-width
    // decimal digits. Find searches this.
    QString image() const;
    // The image with every letter upper-cased one character for one, so positions
    // in it are positions in image(); find searches this when ignoring case.
    QString upperImage() const;
    // A copy whose text fields are upper-cased the same way (numbers unchanged).
    Record upperCased() const;

    // Copies every field of `other`, which must have the same schema.
    void copyFrom(const Record& other);

    friend bool operator==(const Record& a, const Record& b);
    friend bool operator!=(const Record& a, const Record& b) { return !(a == b); }

private:
    // The record layer fills rows it has just decoded without a second pass.
    friend void readRecordRow(const sqlite::Statement& row, Record& record);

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
// Upper-cases each character on its own (U+00DF stays one character), so the
// result has exactly the length of the input.
QString upperSameLength(const QString& value);
// What a text field stores of `value`: a NUL becomes a blank, an unpaired
// surrogate becomes U+FFFD (neither survives UTF-8 and SQL text), then fitText.
QString storableText(const QString& value, int width);

} // namespace panelry
