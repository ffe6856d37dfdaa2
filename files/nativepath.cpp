// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/nativepath.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <dirent.h>
#include <sys/stat.h>

namespace panelry {

namespace {

constexpr char16_t EscapeBase = 0xDC00; // U+DC80..U+DCFF stand for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at `p`, or 0.
int validSequenceAt(const unsigned char* p, qsizetype left)
{
    const unsigned char c = p[0];
    int length = 0;
    char32_t least = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is not valid, and the bytes past the end are not
    // touched.
    if (left < length)
        return 0;
    // Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so E2 82 AC gives 2, then
    // 0x82, then 0x20AC.
    char32_t code = c & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (p[i] & 0x3F);
    }
    // Refuses overlong forms (C0 AF would give 0x2F, below 0x80) and surrogates. ED B2 80 would
    // decode to U+DC80, an escape of ours; refused, its three bytes are escaped one by one and
    // come back unchanged.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// lstat, so that a link pointing to nothing still counts as an existing name.
bool exists(const QByteArray& native)
{
    struct stat st { };
    return ::lstat(native.constData(), &st) == 0;
}

} // namespace

// Decodes each run of valid bytes in one piece and escapes the bytes between: 61 E9 62 becomes
// "a", U+DCE9, "b".
QString pathFromNative(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype validFrom = 0, at = 0;
    while (at < n) {
        const int length = validSequenceAt(p + at, n - at);
        if (length > 0) {
            at += length;
            continue;
        }
        out += QString::fromUtf8(bytes.data() + validFrom, at - validFrom);
        out += QChar(char16_t(EscapeBase + p[at]));
        // Steps over the one bad byte only; the next may begin a valid sequence.
        validFrom = ++at;
    }
    out += QString::fromUtf8(bytes.data() + validFrom, n - validFrom);
    return out;
}

// The inverse of pathFromNative: text between escapes is encoded as UTF-8, and U+DCE9 becomes the
// single byte E9 again.
QByteArray nativePath(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    qsizetype validFrom = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        // Only a lone one: a low surrogate after a high one is half of a pair.
        const bool lone
            = c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF && (i == 0 || !path.at(i - 1).isHighSurrogate());
        if (!lone)
            continue;
        out += QStringView(path).mid(validFrom, i - validFrom).toUtf8();
        out += char(c - EscapeBase);
        validFrom = i + 1;
    }
    out += QStringView(path).mid(validFrom).toUtf8();
    return out;
}

QString absoluteName(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Rebuilds the path from the left, since a folder's name must be recovered before its entries can
// be listed.
QString recoveredPath(const QString& path)
{
    // A name may truly contain U+FFFD; if the path exists as written, nothing is changed.
    if (!path.contains(QChar::ReplacementCharacter) || exists(nativePath(path)))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString built;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // An absolute path splits into an empty first part, so `built` starts empty and the next
        // part gets its leading slash here.
        const QString tried = i == 0 ? part : built + QLatin1Char('/') + part;
        if (!part.contains(QChar::ReplacementCharacter) || exists(nativePath(tried))) {
            built = tried;
            continue;
        }
        const QByteArray folder = built.isEmpty() ? QByteArray("/") : nativePath(built);
        QString found;
        int matches = 0;
        if (DIR* dir = ::opendir(folder.constData())) {
            while (const dirent* entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                // Compared after the same lossy decoding the dialog's name went through. Names
                // differing only in a stray byte, E8 against E9, both match, and the count then
                // shows the choice is not clear.
                if (QString::fromUtf8(name) == part) {
                    found = pathFromNative(name);
                    ++matches;
                }
            }
            ::closedir(dir);
        }
        if (matches != 1)
            return path; // nothing, or more than one name, decodes to it
        built = (i == 0 ? QString() : built + QLatin1Char('/')) + found;
    }
    return built;
}

} // namespace panelry
