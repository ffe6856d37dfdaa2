// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/csvreader.h"

#include "exchange/fileopen.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace panelry {

namespace {

constexpr qsizetype ReadBlock = qsizetype(64) * 1024;
constexpr qsizetype NumberCap = 64; // more digits than any number column can hold
constexpr char CtrlZ = 0x1A;
constexpr qint64 DecimalLimit = 9999999; // hundredths: 99999.99

bool endsUnquoted(char c)
{
    return c == ',' || c == '\n' || c == CtrlZ;
}

} // namespace

// Leading blanks, one sign and the digits are taken in that order, so "abc" gives 0 and "12x"
// gives 12. For Decimal the result is in hundredths: "-1.005" becomes 100, is rounded up to 101
// and returned as -101. The sign goes on last, which is why rounding moves away from zero on both
// sides.
qint64 parseNumber(QByteArrayView text, FieldType type)
{
    // Saturates long before qint64 could overflow; every column's range is far below.
    constexpr qint64 Saturated = qint64(1) << 50;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    qint64 whole = 0;
    // Clamping at every digit keeps the next multiplication by 10, and the one by 100 for Decimal,
    // well inside qint64 however many digits follow.
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        whole = std::min(Saturated, whole * 10 + (*p - '0'));

    if (type == FieldType::Decimal) {
        int decimals[3] = { 0, 0, 0 };
        if (p < end && *p == '.') {
            ++p;
            // Digits past the third are stepped over without effect: the third alone decides the
            // rounding.
            for (int i = 0; p < end && *p >= '0' && *p <= '9'; ++p, ++i)
                if (i < 3)
                    decimals[i] = *p - '0';
        }
        qint64 hundredths = std::min(Saturated, whole * 100 + qint64(decimals[0]) * 10 + decimals[1]);
        if (decimals[2] >= 5)
            ++hundredths; // half away from zero
        // The limit comes after the rounding, as 99999.995 would otherwise end at 10000000, one
        // above it.
        hundredths = std::min(hundredths, DecimalLimit);
        return negative ? -hundredths : hundredths;
    }
    const qint64 value = negative ? -whole : whole;
    if (type == FieldType::Byte)
        return value >= 0 && value <= 255 ? value : 1;
    return std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

// Only a reference to the schema is kept, so it must outlive the reader. The three vectors run
// parallel to its fields, one entry per column.
CsvReader::CsvReader(const Schema& schema)
    : m_schema(schema)
{
    // A text cut at its cap may end inside a UTF-8 sequence, but never within the field's width:
    // for width 30 the cap is 120 bytes, at least 117 of them in complete sequences, which is 30
    // characters or more.
    for (const FieldDef& field : schema.fields)
        // A character is at most four bytes of UTF-8 and one of Windows-1252.
        m_caps.push_back(field.type == FieldType::Text ? qsizetype(field.width) * 4 : NumberCap);
    m_raw.resize(m_caps.size());
    m_quoted.resize(m_caps.size());
}

// After a failed open no device is set, and read() then gives err::RecordNotAvailable.
Status CsvReader::open(const QString& path)
{
    close();
    Status status = openFile(m_file, path, FileOpenMode::Read);
    if (status)
        start(&m_file);
    return status;
}

void CsvReader::setDevice(QIODevice* device)
{
    close();
    start(device);
}

// Resets everything that outlasts a line, so one reader can go through several sources. The
// byte-order mark must be skipped before the first fill() takes those bytes.
void CsvReader::start(QIODevice* device)
{
    m_device = device;
    m_buffer.clear();
    m_pos = 0;
    m_deviceAtEnd = false;
    m_fileEnded = false;
    m_readError = Status::success();
    skipByteOrderMark();
}

// A device given to setDevice() is only forgotten, not closed: it belongs to the caller.
void CsvReader::close()
{
    if (m_device == &m_file)
        m_file.close();
    m_device = nullptr;
    m_buffer.clear();
}

bool CsvReader::fill()
{
    if (m_deviceAtEnd || !m_device)
        return false;
    // Only called once the block is used up, so it can be reused in place.
    m_buffer.resize(ReadBlock);
    const qint64 got = m_device->read(m_buffer.data(), ReadBlock);
    m_pos = 0;
    // An error also counts as the end of the device, so scanLine() stops; read() tells the two
    // apart by m_readError.
    if (got <= 0) {
        if (got < 0)
            m_readError = deviceError(*m_device);
        m_deviceAtEnd = true;
        m_buffer.resize(0);
        return false;
    }
    m_buffer.resize(got);
    return true;
}

void CsvReader::skipByteOrderMark()
{
    // Not written by us, but spreadsheets put one in front of UTF-8.
    if (!m_device)
        return;
    const QByteArray head = m_device->peek(3);
    if (head == "\xEF\xBB\xBF")
        m_device->skip(3);
}

// Every byte goes to the UTF-8 check, even those of extra columns or beyond the cap, because the
// encoding is decided for the line as a whole.
void CsvReader::take(const char* from, qsizetype size)
{
    m_utf8.feed(from, size);
    if (m_column >= int(m_raw.size()))
        return;
    QByteArray& raw = m_raw[size_t(m_column)];
    const qsizetype cap = m_caps[size_t(m_column)];
    const char* end = from + size;
    while (from < end && raw.size() < cap) {
        const qsizetype room = std::min(cap - raw.size(), qsizetype(end - from));
        // NUL bytes are no text of anybody's and would cut the string short elsewhere.
        const char* nul = static_cast<const char*>(std::memchr(from, 0, size_t(room)));
        const char* stop = nul ? nul : from + room;
        raw.append(from, stop - from);
        from = nul ? nul + 1 : stop;
    }
}

void CsvReader::endField()
{
    ++m_column;
    m_state = State::BeforeField;
}

// A state machine whose state is kept in members, so a value, or even a doubled quote, may be
// split between two blocks. It returns LineEnd::File also when the source ends in the middle of a
// line; what was gathered until then is still there for read() to deliver.
CsvReader::LineEnd CsvReader::scanLine()
{
    for (;;) {
        if (m_pos == m_buffer.size() && !fill())
            return LineEnd::File;
        const char* p = m_buffer.constData() + m_pos;
        const char* end = m_buffer.constData() + m_buffer.size();
        switch (m_state) {
        case State::BeforeField: {
            const char c = *p;
            const bool special
                = c == ' ' || c == '\t' || c == '\r' || c == '\0' || c == '\n' || c == CtrlZ || c == ',' || c == '"';
            // The byte is not consumed here: the Unquoted state takes it on the next pass, and so
            // it reaches the UTF-8 check once.
            if (!special) {
                m_content = true;
                m_state = State::Unquoted; // the character is the value's first
                break;
            }
            m_utf8.feed(c);
            ++m_pos;
            if (c == '\n')
                return LineEnd::Line;
            if (c == CtrlZ)
                return LineEnd::File;
            // A comma alone makes the line a record: "," gives one with blank and 0 fields, while
            // a line of blanks is skipped.
            if (c == ',') {
                m_content = true;
                endField();
            } else if (c == '"') {
                m_content = true;
                if (m_column < int(m_quoted.size()))
                    m_quoted[size_t(m_column)] = true;
                m_state = State::Quoted;
            }
            break;
        }
        case State::Quoted: {
            const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
            const char* stop = quote ? quote : end;
            take(p, stop - p);
            m_pos += stop - p;
            if (quote) {
                m_utf8.feed('"');
                ++m_pos;
                m_state = State::QuoteSeen;
            }
            break;
        }
        case State::QuoteSeen:
            // For "a""b" the second quote of the pair is stored and the text goes on, giving a"b.
            // Any other byte is left for AfterValue, which must see a comma or line end itself.
            if (*p == '"') {
                take(p, 1);
                ++m_pos;
                m_state = State::Quoted;
            } else {
                m_state = State::AfterValue;
            }
            break;
        case State::Unquoted:
        case State::AfterValue: {
            const char* stop = p;
            while (stop < end && !endsUnquoted(*stop))
                ++stop;
            if (m_state == State::Unquoted)
                take(p, stop - p);
            else
                m_utf8.feed(p, stop - p); // ignored, but still part of the line's encoding
            m_pos += stop - p;
            if (stop == end)
                break;
            m_utf8.feed(*stop);
            ++m_pos;
            if (*stop == ',') {
                endField();
                break;
            }
            return *stop == '\n' ? LineEnd::Line : LineEnd::File;
        }
        }
    }
}

// Decoding waits until the line is complete, since one invalid byte in the last column turns the
// first one into Windows-1252 too.
void CsvReader::deliver(Record& record)
{
    const bool utf8 = m_utf8.valid();
    for (int i = 0; i < int(m_schema.fields.size()); ++i) {
        QByteArrayView raw = m_raw[size_t(i)];
        const FieldType type = m_schema.fields[size_t(i)].type;
        if (type != FieldType::Text) {
            record.setNumber(i, parseNumber(raw, type));
            continue;
        }
        if (!m_quoted[size_t(i)]) {
            // The line end's CR and blanks before a comma are no part of the value.
            while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
                raw.chop(1);
        }
        record.setText(i, utf8 ? m_decodeUtf8(raw) : fromWindows1252(raw));
    }
}

// The device is ahead by the unread part of the block: at position 65536 with 100 bytes of the
// block used, this gives 100.
qint64 CsvReader::bytesRead() const
{
    return m_device ? m_device->pos() - (m_buffer.size() - m_pos) : 0;
}

qint64 CsvReader::size() const
{
    return m_device && !m_device->isSequential() ? m_device->size() : 0;
}

Status CsvReader::read(Record& record)
{
    while (m_device && !m_fileEnded) {
        for (QByteArray& raw : m_raw)
            raw.resize(0);
        std::fill(m_quoted.begin(), m_quoted.end(), false);
        m_column = 0;
        m_state = State::BeforeField;
        m_content = false;
        m_utf8.reset();

        const LineEnd end = scanLine();
        // Checked before anything is delivered, so a line cut off by a read error never becomes a
        // record. The error stays until start(), and further calls return it again.
        if (!m_readError.ok())
            return m_readError;
        // Noted before delivering: a last line without a line break is still returned, and the
        // next call reports the end.
        if (end == LineEnd::File)
            m_fileEnded = true;
        if (m_content) {
            deliver(record);
            return Status::success();
        }
    }
    return Status::error(err::RecordNotAvailable);
}

} // namespace panelry
