// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedrows.h"

#include "exchange/codepage1252.h"

#include <QBuffer>
#include <QStringDecoder>
#include <array>

namespace panelry {

namespace {

// Turns delimited text into rows in two stages. detectFormat() looks at a sample from the device,
// rejects what cannot be delimited text, and tries each separator by running DelimitedRows over
// the sample in memory. DelimitedRows then reads a device in chunks: next() walks the bytes
// through a small state machine, endValue() closes each value, and decode() turns its bytes into
// text. The buffer, position and byte count live in the object between calls, so one instance
// reads its device forwards once, and a read error or the end of the input is final.
constexpr qint64 ChunkBytes = 1 << 16;
constexpr qint64 SampleBytes = 1 << 20;
constexpr int SampleRows = 50;

bool startsWith(QByteArrayView bytes, QByteArrayView prefix)
{
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

const QByteArray Utf8Bom("\xEF\xBB\xBF", 3);

} // namespace

const QString EmptyFile = QStringLiteral("it is empty; choose a file whose first line names its columns");

QString tooManyColumns(qsizetype columns)
{
    return QStringLiteral("its first line has %L1 columns, and Panelry reads at most %L2; leave out "
                          "the columns you do not need, then import it")
        .arg(columns)
        .arg(MaxColumns);
}

QString separatorName(char separator)
{
    switch (separator) {
    case ';':
        return QStringLiteral("Semicolon");
    case '\t':
        return QStringLiteral("Tab");
    default:
        return QStringLiteral("Comma");
    }
}

QString encodingName(TextEncoding encoding, bool byteOrderMark)
{
    if (encoding == TextEncoding::Windows1252)
        return QStringLiteral("Windows-1252");
    return byteOrderMark ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8");
}

// Needs a device that can seek, since the sample is read from the current position and the
// position is then put back. No match is no failure: a header with a single column under every
// separator still gives a format, with the default comma.
FormatGuess detectFormat(QIODevice& device)
{
    const qint64 start = device.pos();
    QByteArray sample = device.read(SampleBytes);
    // Asked before the seek, which would make the answer about the start of the device instead of
    // the end of the sample.
    const bool whole = device.atEnd();
    device.seek(start);

    // Tested before the NUL check, because UTF-16 text usually holds NUL bytes and would otherwise
    // get the less helpful message.
    if (startsWith(sample, "\xFF\xFE") || startsWith(sample, "\xFE\xFF"))
        return { std::nullopt,
            QStringLiteral("it is saved as UTF-16 text; save it again as UTF-8 or Windows-1252 "
                           "text, then import it") };
    const bool bom = startsWith(sample, Utf8Bom);
    if (bom)
        sample.remove(0, Utf8Bom.size());
    if (sample.contains('\0'))
        return { std::nullopt,
            QStringLiteral("it holds NUL bytes, so it is no text file; choose a file saved "
                           "as delimited text (CSV)") };
    if (!whole) {
        // Only complete lines tell the separator and the encoding.
        const qsizetype lastBreak = std::max(sample.lastIndexOf('\n'), sample.lastIndexOf('\r'));
        if (lastBreak < 0)
            return { std::nullopt,
                QStringLiteral("its first line is longer than 1 MB, so it is no header row of "
                               "column names; choose a file whose first line names its columns") };
        sample.truncate(lastBreak + 1);
    }
    if (sample.trimmed().isEmpty())
        return { std::nullopt, EmptyFile };

    DelimitedFormat best;
    Utf8Check utf8;
    utf8.feed(sample.constData(), sample.size());
    best.encoding = utf8.valid() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    best.byteOrderMark = bom;

    // The separator that gives the header the most columns wins, unless another
    // splits more of the following lines into the header's number of columns.
    qsizetype bestColumns = 0;
    // Below any real count, so a file with nothing but a header (no following rows, alike is 0)
    // can still choose a separator.
    int bestAlike = -1;
    for (char separator : Separators) {
        QBuffer buffer(&sample);
        buffer.open(QIODevice::ReadOnly);
        DelimitedFormat format = best;
        format.separator = separator;
        DelimitedRows rows(buffer, format);
        DelimitedRow row;
        if (!rows.next(row))
            continue;
        const qsizetype columns = row.values.size() + row.valuesBeyond;
        int alike = 0;
        for (int n = 0; n < SampleRows && rows.next(row).ok(); ++n)
            alike += row.values.size() + row.valuesBeyond == columns;
        if (columns < 2)
            continue;
        // For the header "a;b,c" and the line "1;2", comma gives 2 header columns but no matching
        // line, and semicolon gives 2 columns and 1 matching line, so semicolon wins. On a full
        // tie the earlier entry of Separators stays.
        if (alike > bestAlike || (alike == bestAlike && columns > bestColumns)) {
            bestAlike = alike;
            bestColumns = columns;
            best.separator = separator;
        }
    }
    if (bestColumns > MaxColumns)
        return { std::nullopt, tooManyColumns(bestColumns) };
    return { best, {} };
}

DelimitedRows::DelimitedRows(QIODevice& device, DelimitedFormat format)
    : m_device(device)
    , m_format(format)
{
    // Taken off as the bytes arrive: a device may hand them out one at a time.
    if (format.byteOrderMark && device.pos() == 0)
        m_bomLeft = int(Utf8Bom.size());
}

// Called only when the buffer is used up, as it overwrites it. An error also sets m_atEnd, so the
// device is not read again; next() tells the two apart by m_readError.
bool DelimitedRows::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.resize(ChunkBytes);
    const qint64 got = m_device.read(m_buffer.data(), ChunkBytes);
    if (got <= 0) {
        if (got < 0)
            m_readError = Status::fileSystem(0, m_device.errorString());
        m_atEnd = true;
        m_buffer.clear();
        m_pos = 0;
        return false;
    }
    m_buffer.resize(got);
    m_pos = 0;
    return true;
}

QString DelimitedRows::decode(const QByteArray& bytes) const
{
    QString text;
    if (m_format.encoding == TextEncoding::Utf8) {
        QByteArrayView view(bytes);
        // A value cut at the limit may end inside a character.
        for (int chop = 0; chop < 4 && !view.isEmpty(); ++chop) {
            Utf8Check check;
            check.feed(view.data(), view.size());
            if (check.valid()) {
                // The flag keeps a leading mark as a character, to be removed below. Without it a
                // value that is only a mark would decode to empty text and fall into the
                // Windows-1252 branch.
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
                text = utf8(view);
                break;
            }
            // Only a value cut at the limit may lose bytes here; an uncut one that is not valid
            // UTF-8 goes to Windows-1252 whole.
            if (!m_valueCut)
                break;
            // If the cut kept 3 bytes of a 4-byte character, three chops reach valid text, which
            // the fourth pass accepts.
            view.chop(1);
        }
        if (text.isEmpty() && !view.isEmpty())
            text = fromWindows1252(bytes);
    } else {
        text = fromWindows1252(bytes);
    }
    text.replace(QChar(0), QLatin1Char(' '));
    // A byte order mark inside the file (two files joined, a program that marks
    // every value) is no character of a value.
    text.remove(QChar(0xFEFF));
    // CR LF must go first, or the next line would turn it into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Closes the value collected so far and resets the value state. decode() reads m_valueCut, so the
// resets have to come after it. Trailing blanks go only from unquoted values; quotes keep them.
void DelimitedRows::endValue(DelimitedRow& row)
{
    if (row.values.size() < MaxRowValues) {
        QString value = decode(m_value);
        if (!m_quoted) {
            while (!value.isEmpty() && value.back().isSpace())
                value.chop(1);
        }
        row.values.append(value);
        row.cut = row.cut || m_valueCut;
    } else {
        ++row.valuesBeyond;
    }
    m_value.resize(0); // keeps its capacity for the next value
    m_valueCut = false;
    m_quoted = false;
}

Status DelimitedRows::next(DelimitedRow& row)
{
    enum class State { Before, Quoted, QuoteSeen, Unquoted };
    for (;;) {
        row.clear();
        m_value.resize(0);
        m_valueCut = false;
        m_quoted = false;
        State state = State::Before;
        bool anyByte = false;
        bool lineEnded = false;
        while (!lineEnded) {
            if (m_pos >= m_buffer.size() && !fill()) {
                // A row broken off by a read error is not handed on as a success, and later calls
                // return the same error.
                if (!m_readError.ok())
                    return m_readError;
                if (!anyByte)
                    return Status::error(err::RecordNotAvailable);
                break;
            }
            const char c = m_buffer.at(m_pos++);
            // Counts bytes taken by the parser, not bytes buffered, so after a row bytesRead()
            // stands just behind its line end.
            ++m_consumed;
            if (m_bomLeft > 0) {
                // A byte that does not match ends the stripping and is read as data.
                // detectFormat() relies on this: its sample has already lost the mark while the
                // format still announces one.
                const bool part = c == Utf8Bom.at(Utf8Bom.size() - m_bomLeft);
                m_bomLeft = part ? m_bomLeft - 1 : 0;
                if (part)
                    continue;
            }
            anyByte = true;
            const bool lineBreak = c == '\n' || c == '\r';
            if (lineBreak && state != State::Quoted) {
                // CR LF is one line end.
                if (c == '\r' && (m_pos < m_buffer.size() || fill()) && m_buffer.at(m_pos) == '\n') {
                    ++m_pos;
                    ++m_consumed;
                }
                lineEnded = true;
                break;
            }
            if (c == '\x1A' && state != State::Quoted) {
                // Ctrl-Z: the end of a file that DOS-era programs wrote.
                m_atEnd = true;
                // Dropping the buffer together with m_atEnd keeps everything after the Ctrl-Z from
                // being read by later calls.
                m_buffer.clear();
                m_pos = 0;
                break;
            }
            switch (state) {
            case State::Before:
                if (c == ' ' || (c == '\t' && m_format.separator != '\t'))
                    continue;
                if (c == '"') {
                    state = State::Quoted;
                    m_quoted = true;
                    continue;
                }
                state = State::Unquoted;
                // The first byte of an unquoted value may itself be the separator, which gives an
                // empty value: "a,,b" has three.
                [[fallthrough]];
            case State::Unquoted:
                if (c == m_format.separator) {
                    endValue(row);
                    state = State::Before;
                    continue;
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    state = State::QuoteSeen;
                    continue;
                }
                break;
            case State::QuoteSeen:
                // A doubled quote breaks out to the append below, so one quote is stored: "a""b"
                // in quotes reads as a"b.
                if (c == '"') {
                    state = State::Quoted;
                    break;
                }
                // Tested before the blanks below, since a tab may be the separator.
                if (c == m_format.separator) {
                    endValue(row);
                    state = State::Before;
                    continue;
                }
                if (c == ' ' || c == '\t')
                    continue;
                // Text after a closing quote belongs to the value, as spreadsheets read it.
                state = State::Unquoted;
                break;
            }
            // Bytes past the last kept value are not stored, but separators still reach
            // endValue(), which counts the values.
            if (row.values.size() >= MaxRowValues)
                continue; // only counted
            if (m_value.size() < MaxValueBytes)
                m_value.append(c);
            else
                m_valueCut = true;
        }
        // The last value has no separator behind it, so it is closed here; "a," therefore gives
        // two values, the second empty.
        endValue(row);
        // Values beyond the limit were not looked at, so a row that has some is never taken for
        // blank. A line of separators alone, such as ";;", is skipped.
        bool blank = row.valuesBeyond == 0;
        for (const QString& value : std::as_const(row.values))
            blank = blank && value.trimmed().isEmpty();
        if (!blank)
            return Status::success();
        if (!lineEnded && m_atEnd)
            return Status::error(err::RecordNotAvailable);
    }
}

} // namespace panelry
