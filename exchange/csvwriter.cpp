// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/csvwriter.h"

#include "exchange/fileopen.h"

#include <cerrno>
#include <unistd.h>

namespace panelry {

namespace {

// Lines are gathered and written in blocks of about this size.
constexpr qsizetype WriteBlock = qsizetype(256) * 1024;

void appendQuoted(QByteArray& out, const QString& text)
{
    out.append('"');
    const QByteArray bytes = text.toUtf8();
    qsizetype from = 0;
    for (qsizetype quote = bytes.indexOf('"'); quote >= 0; quote = bytes.indexOf('"', from)) {
        out.append(bytes.constData() + from, quote + 1 - from);
        out.append('"');
        from = quote + 1;
    }
    out.append(bytes.constData() + from, bytes.size() - from);
    out.append('"');
}

} // namespace

QByteArray formatAmount(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? 0 - quint64(hundredths) : quint64(hundredths);
    QByteArray out;
    if (negative)
        out.append('-');
    out.append(QByteArray::number(magnitude / 100));
    out.append('.');
    out.append(char('0' + magnitude % 100 / 10));
    out.append(char('0' + magnitude % 10));
    return out;
}

Status CsvWriter::create(const QString& path)
{
    close();
    Status status = openFile(m_file, path, FileOpenMode::Replace);
    if (status)
        m_device = &m_file;
    return status;
}

void CsvWriter::setDevice(QIODevice* device)
{
    close();
    m_device = device;
}

void CsvWriter::appendLine(QByteArray& out, const Record& record) const
{
    for (int i = 0; i < int(m_schema.fields.size()); ++i) {
        if (i > 0)
            out.append(',');
        switch (m_schema.fields[size_t(i)].type) {
        case FieldType::Text:
            appendQuoted(out, record.text(i));
            break;
        case FieldType::Decimal:
            out.append(formatAmount(record.number(i)));
            break;
        case FieldType::Byte:
        case FieldType::Long:
            out.append(QByteArray::number(record.number(i)));
            break;
        }
    }
    out.append("\r\n");
}

QByteArray CsvWriter::line(const Record& record) const
{
    QByteArray out;
    appendLine(out, record);
    return out;
}

Status CsvWriter::write(const Record& record)
{
    if (!m_device)
        return Status::error(err::FileNotFound);
    appendLine(m_pending, record);
    if (m_pending.size() >= WriteBlock)
        return flush();
    return Status::success();
}

Status CsvWriter::flush()
{
    if (!m_device)
        return Status::success();
    // The device keeps only a text; the errno of the write that failed says what
    // to do about it (a full disk), so it is taken right after the call.
    const auto failure = [this] {
        const int e = errno;
        return e != 0 ? Status::fromErrno(e) : deviceError(*m_device);
    };
    errno = 0;
    if (!m_pending.isEmpty()) {
        const qint64 written = m_device->write(m_pending);
        if (written != m_pending.size())
            return failure();
        m_pending.resize(0); // keeps the block's capacity
    }
    if (auto* file = qobject_cast<QFileDevice*>(m_device); file && !file->flush())
        return failure();
    return Status::success();
}

Status CsvWriter::sync()
{
    if (Status s = flush(); !s)
        return s;
    if (m_device == &m_file && ::fsync(m_file.handle()) != 0)
        return Status::fromErrno(errno);
    return Status::success();
}

void CsvWriter::close()
{
    // Also the way out after an error: what can still be written is kept on disk.
    if (m_device && !m_pending.isEmpty())
        m_device->write(m_pending);
    m_pending.clear();
    if (m_device == &m_file)
        m_file.close();
    m_device = nullptr;
}

} // namespace panelry
