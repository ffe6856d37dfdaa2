// SPDX-License-Identifier: GPL-3.0-or-later
// Searching the fixed-width image of every record for a text. The image is put
// together from the UTF-8 bytes SQLite hands out, in one reused buffer; a match in
// those bytes is a match in the decoded image, since UTF-8 keeps the order of code
// points and never starts a character inside another. Only a row whose bytes do not
// stand for its image exactly (text that is not clean UTF-8, or letters beyond ASCII
// when ignoring case) is decoded into a Record and searched the long way.
// Most of an image is the blank padding of wide fields; a run of blanks longer
// than any in the sought text is kept only as long as that, which finds the same
// records while searching a tenth of the bytes.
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

// Where the image is written. Blanks beyond `maxRun` in a row are left out: a
// text whose longest run of blanks is shorter matches the shortened image
// exactly where it matches the whole one.
struct ImageOut {
    char* at;
    int maxRun;
    int run = 0; // blanks at the end of what was written

    void blanks(int n)
    {
        const int kept = std::clamp(maxRun - run, 0, n);
        std::memset(at, ' ', size_t(kept));
        at += kept;
        run += kept;
    }

    void bytes(const char* p, int n)
    {
        std::memcpy(at, p, size_t(n));
        int trailing = 0;
        while (trailing < n && p[n - 1 - trailing] == ' ')
            ++trailing;
        run = trailing == n ? run + n : trailing;
        at += n;
    }
};

// A text field's place in the image: what the buffer would hold (the first `width`
// code points, a NUL as a blank), padded with blanks to `width` characters.
void putText(ImageOut& out, const unsigned char* p, int n, int width, TextBytes kind)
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
    const char* text = reinterpret_cast<const char*>(p);
    // A NUL is a blank: write the text in the pieces between them.
    for (const char* end = text + bytes; text < end;) {
        const char* nul = static_cast<const char*>(std::memchr(text, 0, size_t(end - text)));
        const char* stop = nul ? nul : end;
        if (stop > text)
            out.bytes(text, int(stop - text));
        if (nul)
            out.blanks(1);
        text = nul ? nul + 1 : end;
    }
    out.blanks(width - chars);
}

// A number's digits as Record::image() writes them: a sign place (blank or '-')
// for types that can be negative, then zero-padded digits.
void putNumber(ImageOut& out, const FieldDef& def, qint64 value)
{
    char digits[24];
    const int width = imageWidth(def);
    const bool signPlace = def.type != FieldType::Byte;
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    char* end = digits + width;
    for (char* d = end; d > digits + (signPlace ? 1 : 0);) {
        *--d = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (signPlace && value >= 0) {
        out.blanks(1);
        out.bytes(digits + 1, width - 1);
    } else {
        if (signPlace)
            digits[0] = '-';
        out.bytes(digits, width);
    }
}

// The longest run of blanks in a text.
int longestBlankRun(QStringView text)
{
    int longest = 0, run = 0;
    for (QChar c : text) {
        run = c == u' ' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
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
    int blankRun() const { return longestBlankRun(m_text); }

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

// Writes the image of the current row to `out`; false when the bytes cannot
// stand for it and the row must be decoded instead.
bool rowImage(sqlite3_stmt* row, const Schema& schema, bool asciiOnly, ImageOut& out)
{
    for (int i = 0; i < int(schema.fields.size()); ++i) {
        const FieldDef& def = schema.fields[size_t(i)];
        const int column = i + 1;
        if (def.type != FieldType::Text) {
            const qint64 value = std::clamp<qint64>(
                sqlite3_column_int64(row, column), Record::minimum(def.type), Record::maximum(def.type));
            putNumber(out, def, value);
            continue;
        }
        const auto* p = sqlite3_column_text(row, column);
        const int n = p ? sqlite3_column_bytes(row, column) : 0;
        const TextBytes kind = classify(p, n);
        if (kind == TextBytes::Other || (asciiOnly && kind != TextBytes::Ascii))
            return false;
        putText(out, p, n, def.width, kind);
    }
    return true;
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
    const int maxRun = matcher.blankRun() + 1;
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
            ImageOut written { start, maxRun };
            if (matcher.bytesAllowed() && rowImage(q.get(), d.schema, matcher.ignoreCase(), written)) {
                if (matcher.ignoreCase())
                    upperAscii(start, size_t(written.at - start));
                found = matcher.inBytes(start, written.at);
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
