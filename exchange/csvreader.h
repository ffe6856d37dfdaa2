// SPDX-License-Identifier: GPL-3.0-or-later
// Reads comma-delimited lines into records, one field of the schema per column.
//
// Blanks, tabs and CR before a field are skipped. A field that starts with a double
// quote runs to the next single double quote (a doubled one stands for one; commas
// and line breaks belong to the text); anything after the closing quote up to the
// next comma is ignored. An unquoted field runs to the next comma or line end.
// Ctrl-Z outside quotes ends the file. Text longer than its field is cut to the
// field's width; numbers are read as base-10 text. A line that is not valid UTF-8
// is read as Windows-1252. Memory stays bounded by the field widths, however long
// a line is.
#pragma once

#include "exchange/codepage1252.h"
#include "store/record.h"
#include "store/schema.h"
#include "values/status.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <vector>

namespace panelry {

class CsvReader {
public:
    explicit CsvReader(const Schema& schema);
    ~CsvReader() { close(); }
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    Status open(const QString& path);
    // Reads from a device the caller opened and owns.
    void setDevice(QIODevice* device);
    void close();

    // The next line into `record`; 33 "Record Not Available" after the last one.
    // Every field is set: columns the line lacks are blank or 0, extra ones are
    // ignored. Lines holding nothing but blanks are skipped.
    Status read(Record& record);

    // Bytes of the source taken so far, and its size (0 when unknown).
    qint64 bytesRead() const;
    qint64 size() const;

private:
    enum class State { BeforeField, Quoted, QuoteSeen, Unquoted, AfterValue };
    enum class LineEnd { Line, File };

    void start(QIODevice* device);
    bool fill();
    void skipByteOrderMark();
    LineEnd scanLine();
    void take(const char* from, qsizetype size);
    void endField();
    void deliver(Record& record);

    const Schema& m_schema;
    std::vector<qsizetype> m_caps; // bytes kept per column: enough for its width in any encoding
    QFile m_file;
    QIODevice* m_device = nullptr;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_deviceAtEnd = false;
    bool m_fileEnded = false; // end of device or Ctrl-Z
    Status m_readError;

    // The line being read.
    std::vector<QByteArray> m_raw;
    std::vector<bool> m_quoted;
    int m_column = 0;
    State m_state = State::BeforeField;
    bool m_content = false;
    Utf8Check m_utf8;
    // QString::fromUtf8 would drop a U+FEFF that starts a field; only the file's
    // first bytes are a byte-order mark.
    QStringDecoder m_decodeUtf8 { QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom };
};

// A number column's text as the reader takes it: optional blanks and sign, base-10
// digits, for Decimal a point and decimals (rounded to hundredths); reading stops
// at the first other character, so text that is no number gives 0. Values beyond
// the type's range are stored as defined values: amounts and long integers at the
// nearest limit, a byte (a flag such as Deleted) as 1.
qint64 parseNumber(QByteArrayView text, FieldType type);

} // namespace panelry
