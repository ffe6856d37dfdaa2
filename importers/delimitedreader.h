// SPDX-License-Identifier: GPL-3.0-or-later
// A delimited text file with a header row, read as entries for a new catalogue:
// the header names the columns, a ColumnMapping places them, and each line after
// it becomes one entry. The file is read one line at a time from disk.
#pragma once

#include "importers/columnmapping.h"
#include "importers/delimitedrows.h"
#include "importers/foreignentry.h"

#include <QFile>
#include <memory>

namespace panelry {

class DelimitedReader final : public ForeignReader {
public:
    // Opens `path` (a regular file only) and finds its separator and encoding.
    // A file that cannot be read gives its Status; one that is no delimited text
    // with a header opens, and problem() says why it cannot be imported.
    Status open(const QString& path);
    QString path() const { return m_path; }
    QString problem() const { return m_problem; }

    DelimitedFormat format() const { return m_format; }
    // Reads the header again in another separator or encoding (the user's choice).
    void setFormat(DelimitedFormat format);
    const QStringList& headers() const { return m_headers; }

    // The first `count` lines after the header, for a preview; the reading by
    // next() starts after the header again.
    std::vector<DelimitedRow> firstRows(int count);

    void setMapping(ColumnMapping mapping) { m_mapping = std::move(mapping); }
    const ColumnMapping& mapping() const { return m_mapping; }

    Status next(ForeignEntry& entry) override;
    qint64 done() const override;
    qint64 total() const override;

private:
    void readHeader();
    void rewind(); // to the line after the header

    QString m_path;
    QFile m_file;
    QString m_problem;
    DelimitedFormat m_format;
    QStringList m_headers;
    std::unique_ptr<DelimitedRows> m_rows;
    qint64 m_bodyStart = 0; // bytes of the header
    qint64 m_rowsBase = 0; // where m_rows started reading
    ColumnMapping m_mapping;
    DelimitedRow m_row;
};

} // namespace panelry
