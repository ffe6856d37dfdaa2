// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the fixed-width image of every record for a text. The image is put
// together from the UTF-8 bytes SQLite hands out, in one reused buffer; a match in
// those bytes is a match in the decoded image, since UTF-8 keeps the order of code
// points and never starts a character inside another. Only a row whose bytes do not
// stand for its image exactly (text that is not clean UTF-8, or letters beyond ASCII
// when ignoring case) is decoded into a Record and searched the long way.
#include "runtime/recordfile.h"

#include "runtime/sqliterecordfile.h"
#include "runtime/sqliteschema.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace panelry {

namespace sql = recordsql;

namespace {

enum class TextBytes {
    Ascii,
    Utf8, // well-formed UTF-8 beyond ASCII, decoded one code point for one
    Other, // the decoder would replace or drop bytes: only the decoded text is exact
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, nothing
// cut short. A leading byte order mark counts as Other, as the decoder drops it.
TextBytes classify(const unsigned char* p, int n)
{
    unsigned char any = 0;
    for (int i = 0; i < n; ++i)
        any |= p[i];
    if (!(any & 0x80))
        return TextBytes::Ascii;
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return TextBytes::Other;
    auto tail = [p](int i) { return (p[i] & 0xC0) == 0x80; };
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = 1;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
        } else {
            return TextBytes::Other;
        }
        if (i + length > n)
            return TextBytes::Other;
        for (int k = 1; k < length; ++k)
            if (!tail(i + k))
                return TextBytes::Other;
        if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F) || (c == 0xF0 && p[i + 1] < 0x90)
            || (c == 0xF4 && p[i + 1] > 0x8F))
            return TextBytes::Other;
        i += length;
    }
    return TextBytes::Utf8;
}

// A text field's place in the image: what the buffer would hold (the first `width`
// code points, a NUL as a blank), padded with blanks to `width` characters.
char* putText(char* out, const unsigned char* p, int n, int width, TextBytes kind)
{
    int bytes = std::min(n, width);
    int chars = bytes;
    if (kind != TextBytes::Ascii) {
        chars = 0;
        bytes = 0;
        for (; bytes < n; ++bytes) {
            if ((p[bytes] & 0xC0) == 0x80)
                continue;
            if (chars == width)
                break;
            ++chars;
        }
    }
    std::memcpy(out, p, size_t(bytes));
    for (char* nul = static_cast<char*>(std::memchr(out, 0, size_t(bytes))); nul;
         nul = static_cast<char*>(std::memchr(nul, 0, size_t(out + bytes - nul))))
        *nul = ' ';
    std::memset(out + bytes, ' ', size_t(width - chars));
    return out + bytes + (width - chars);
}

// A number's digits as Record::image() writes them: a sign place (blank or '-')
// for types that can be negative, then zero-padded digits.
char* putNumber(char* out, const FieldDef& def, qint64 value)
{
    const int width = imageWidth(def);
    char* end = out + width;
    const bool signPlace = def.type != FieldType::Byte;
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    for (char* d = end; d > out + (signPlace ? 1 : 0);) {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (signPlace)
        *out = value < 0 ? '-' : ' ';
    return end;
}

void upperAscii(char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        p[i] = char(unsigned(c - 'a') < 26u ? c - 32 : c);
    }
}

bool hasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

class ImageMatcher {
public:
    ImageMatcher(const QString& text, bool ignoreCase)
        : m_text(ignoreCase ? text.toUpper() : text)
        , m_bytes(m_text.toUtf8())
        , m_searcher(m_bytes.cbegin(), m_bytes.cend())
        , m_ignoreCase(ignoreCase)
        // Half a surrogate pair matches inside a pair in UTF-16 only.
        , m_bytesOnly(!hasLoneSurrogate(m_text))
    {
    }

    bool ignoreCase() const { return m_ignoreCase; }
    bool bytesAllowed() const { return m_bytesOnly; }
    bool emptyText() const { return m_text.isEmpty(); }

    bool inBytes(const char* image, const char* end) const { return std::search(image, end, m_searcher) != end; }

    bool inRecord(const Record& record) const
    {
        return (m_ignoreCase ? record.image().toUpper() : record.image()).contains(m_text);
    }

private:
    QString m_text;
    QByteArray m_bytes;
    std::boyer_moore_horspool_searcher<const char*> m_searcher;
    bool m_ignoreCase;
    bool m_bytesOnly;
};

// Writes the image of the current row from `out` on and returns its end; null
// when the bytes cannot stand for it and the row must be decoded instead.
char* rowImage(sqlite3_stmt* row, const Schema& schema, bool asciiOnly, char* out)
{
    for (int i = 0; i < int(schema.fields.size()); ++i) {
        const FieldDef& def = schema.fields[size_t(i)];
        const int column = i + 1;
        if (def.type != FieldType::Text) {
            const qint64 value = std::clamp<qint64>(
                sqlite3_column_int64(row, column), Record::minimum(def.type), Record::maximum(def.type));
            out = putNumber(out, def, value);
            continue;
        }
        const auto* p = sqlite3_column_text(row, column);
        const int n = p ? sqlite3_column_bytes(row, column) : 0;
        const TextBytes kind = classify(p, n);
        if (kind == TextBytes::Other || (asciiOnly && kind != TextBytes::Ascii))
            return nullptr;
        out = putText(out, p, n, def.width, kind);
    }
    return out;
}

} // namespace

Status RecordFile::searchImages(const ImageSearch& search, std::vector<qint64>& out)
{
    Impl& d = *m_impl;
    if (!d.db.isOpen())
        return Status::fileSystem(EBADF, QStringLiteral("The file is not open"));
    if (search.zeroField >= int(d.schema.fields.size()))
        return Status::error(err::InvalidRecordDeclaration);
    const bool zeroTest = search.zeroField >= 0 && d.schema.fields[size_t(search.zeroField)].type != FieldType::Text;
    const FieldType zeroType = zeroTest ? d.schema.fields[size_t(search.zeroField)].type : FieldType::Text;

    sqlite::Statement q;
    if (Status s = q.prepare(d.db.get(),
            sql::selectFrom(d.schema) + QStringLiteral(" ORDER BY %1").arg(QLatin1String(sql::PositionColumn)));
        !s)
        return s;

    const ImageMatcher matcher(search.text, search.ignoreCase);
    // A character takes at most four bytes.
    std::string image(size_t(d.schema.imageSize()) * 4, ' ');
    Record record(d.schema);
    bool first = true;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        if (std::exchange(first, false) && search.skipFirst)
            continue;
        if (zeroTest
            && std::clamp<qint64>(sqlite3_column_int64(q.get(), search.zeroField + 1), Record::minimum(zeroType),
                   Record::maximum(zeroType))
                != 0)
            continue;
        bool found = matcher.emptyText();
        if (!found) {
            char* const start = image.data();
            char* const end
                = matcher.bytesAllowed() ? rowImage(q.get(), d.schema, matcher.ignoreCase(), start) : nullptr;
            if (end) {
                if (matcher.ignoreCase())
                    upperAscii(start, size_t(end - start));
                found = matcher.inBytes(start, end);
            } else {
                readRecordRow(q, record);
                found = matcher.inRecord(record);
            }
        }
        if (found)
            out.push_back(sqlite3_column_int64(q.get(), 0));
    }
    return rc == SQLITE_DONE ? Status::success() : sqlite::statusOf(d.db.get(), rc);
}

} // namespace panelry
