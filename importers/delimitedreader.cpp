// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedreader.h"

#include "exchange/fileopen.h"

#include <QFileInfo>

namespace panelry {

// Keeps one open file with one DelimitedRows over it: open() guesses the format, setFormat() reads
// the header, and next() turns the rows after it into entries through the mapping. m_problem gates
// firstRows() and next(), so a file with a problem hands out no rows. setFormat() sends every
// column to the history text again, so a mapping must be set after it.
Status DelimitedReader::open(const QString& path)
{
    m_path = path;
    m_rows.reset();
    m_file.close();
    if (Status s = openFile(m_file, path, FileOpenMode::Read); !s)
        return s;
    const FormatGuess guess = detectFormat(m_file);
    m_problem = guess.problem;
    if (guess.format)
        setFormat(*guess.format);
    return Status::success();
}

void DelimitedReader::setFormat(DelimitedFormat format)
{
    m_format = format;
    m_problem.clear();
    readHeader();
    m_mapping.headers = m_headers;
    m_mapping.targets.assign(size_t(m_headers.size()), ColumnTarget::history());
}

void DelimitedReader::readHeader()
{
    m_headers.clear();
    m_file.seek(0);
    m_rowsBase = 0;
    m_rows = std::make_unique<DelimitedRows>(m_file, m_format);
    DelimitedRow header;
    if (Status s = m_rows->next(header); !s) {
        m_problem = s.code == err::RecordNotAvailable ? EmptyFile
                                                      : QStringLiteral("it could not be read (%1)").arg(s.describe());
        return;
    }
    if (header.valuesBeyond > 0 || header.values.size() > MaxColumns) {
        m_problem = tooManyColumns(header.values.size() + header.valuesBeyond);
        return;
    }
    m_headers = header.values;
    m_bodyStart = m_rows->bytesRead();
}

void DelimitedReader::rewind()
{
    m_file.seek(m_bodyStart);
    DelimitedFormat body = m_format;
    // The mark went with the header, and m_bodyStart already counts its bytes.
    body.byteOrderMark = false;
    m_rowsBase = m_bodyStart;
    m_rows = std::make_unique<DelimitedRows>(m_file, body);
}

std::vector<DelimitedRow> DelimitedReader::firstRows(int count)
{
    std::vector<DelimitedRow> rows;
    if (!m_problem.isEmpty())
        return rows;
    rewind();
    DelimitedRow row;
    while (int(rows.size()) < count && m_rows->next(row).ok())
        rows.push_back(row);
    // The sample used up rows, so next() would otherwise begin after them.
    rewind();
    return rows;
}

Status DelimitedReader::next(ForeignEntry& entry)
{
    entry.clear();
    if (!m_rows || !m_problem.isEmpty())
        return Status::error(err::RecordNotAvailable);
    do {
        if (Status s = m_rows->next(m_row); !s)
            return s;
        fillEntry(m_mapping, m_row, QFileInfo(m_path).absolutePath(), entry);
    } while (holdsNothing(entry));
    return Status::success();
}

qint64 DelimitedReader::done() const
{
    // m_rows counts from where it started: a 40-byte header and 60 bytes of rows give 100.
    return m_rows ? m_rowsBase + m_rows->bytesRead() : 0;
}

qint64 DelimitedReader::total() const
{
    // At least 1, so a share of done() in total() never divides by zero.
    return std::max<qint64>(1, m_file.size());
}

} // namespace panelry
