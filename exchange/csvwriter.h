// SPDX-License-Identifier: GPL-3.0-or-later
// Writes records as comma-delimited lines: every field of the schema in declaration
// order, no header line, CR LF after every line, UTF-8 without a byte-order mark.
// Text is always quoted (quotes doubled, line breaks kept inside the quotes),
// amounts carry exactly two decimals, integers are plain.
#pragma once

#include "store/record.h"
#include "store/schema.h"
#include "values/status.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

namespace panelry {

class CsvWriter {
public:
    explicit CsvWriter(const Schema& schema)
        : m_schema(schema)
    {
    }
    ~CsvWriter() { close(); }
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    // Creates the file at `path`, replacing an existing one.
    Status create(const QString& path);
    // Writes to a device the caller opened and owns.
    void setDevice(QIODevice* device);

    Status write(const Record& record);
    Status flush();
    // flush(), then onto the disk itself (fsync) for a file: a full disk shows here.
    Status sync();
    void close();

    // One line, CR LF included.
    QByteArray line(const Record& record) const;

private:
    void appendLine(QByteArray& out, const Record& record) const;

    const Schema& m_schema;
    QFile m_file;
    QIODevice* m_device = nullptr;
    QByteArray m_pending;
};

// Hundredths as the file writes them: "-3.00", "0.00", "12.50".
QByteArray formatAmount(qint64 hundredths);

} // namespace panelry
