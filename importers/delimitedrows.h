// SPDX-License-Identifier: GPL-3.0-or-later
// Delimited text from another program: the separator and encoding found from the
// file's first lines, and a reader that hands on one row of decoded values at a time.
//
// A field that starts with a double quote (after blanks) runs to the next single
// double quote; a doubled one stands for one, and separators and line breaks belong
// to the text. Lines end with LF, CR LF or a lone CR; a Ctrl-Z outside quotes ends
// the file. Values are decoded on their
// own, so a line that is not valid UTF-8 in a UTF-8 file is read as Windows-1252;
// NUL bytes become blanks. Memory stays bounded however long a line is: a value is
// kept up to MaxValueBytes, a row up to MaxRowValues values, and what lies beyond is
// counted, never silently dropped.
#pragma once

#include "values/status.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace panelry {

enum class TextEncoding { Utf8, Windows1252 };

struct DelimitedFormat {
    char separator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false; // UTF-8 with a BOM at its start

    friend bool operator==(const DelimitedFormat&, const DelimitedFormat&) = default;
};

inline constexpr qsizetype MaxValueBytes = 20000; // the story text, 5,000 characters of 4 bytes
inline constexpr int MaxColumns = 500; // more than any collection program writes
inline constexpr int MaxRowValues = 2 * MaxColumns;
inline constexpr qsizetype MaxHeaderBytes = 1 << 20;

// "Comma", "Semicolon", "Tab"; "UTF-8", "UTF-8 with BOM", "Windows-1252".
QString separatorName(char separator);
QString encodingName(TextEncoding encoding, bool byteOrderMark = false);
inline constexpr char Separators[] = { ',', ';', '\t' };

// Why a file cannot be imported, as a clause: "it is empty; choose ...".
extern const QString EmptyFile;
QString tooManyColumns(qsizetype columns);

// Reads the first lines of `device` (from its start, leaving it positioned there):
// the separator that splits the header and the lines after it most alike, and
// UTF-8 when every byte read is valid UTF-8, else Windows-1252. A file that is no
// delimited text (UTF-16, NUL bytes, a header beyond bounds) gives a message saying so.
struct FormatGuess {
    std::optional<DelimitedFormat> format;
    QString problem; // set when format is not
};
FormatGuess detectFormat(QIODevice& device);

// One row as read: its values, and how many more the line held beyond MaxRowValues.
struct DelimitedRow {
    QStringList values;
    qsizetype valuesBeyond = 0;
    bool cut = false; // a value was longer than MaxValueBytes

    void clear() { *this = {}; }
};

class DelimitedRows {
public:
    // Reads `device` (owned by the caller) from its current position.
    DelimitedRows(QIODevice& device, DelimitedFormat format);

    // The next row; err::RecordNotAvailable after the last. Lines holding nothing
    // but blanks are skipped.
    Status next(DelimitedRow& row);
    qint64 bytesRead() const { return m_consumed; }

private:
    bool fill();
    void endValue(DelimitedRow& row);
    QString decode(const QByteArray& bytes) const;

    QIODevice& m_device;
    DelimitedFormat m_format;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    bool m_atEnd = false;
    int m_bomLeft = 0; // bytes of a byte-order mark still to take off
    Status m_readError;

    QByteArray m_value;
    bool m_valueCut = false;
    bool m_quoted = false;
};

} // namespace panelry
