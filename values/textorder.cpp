// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/textorder.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>

namespace panelry {

namespace {

// Blank-padded text: trailing blanks never decide.
template <typename Char> qsizetype withoutTrailingBlanks(const Char* text, qsizetype size)
{
    while (size > 0 && text[size - 1] == Char(' '))
        --size;
    return size;
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Folding to lower case, as SQLite's NOCASE does, keeps "[\]^_`" before the
// letters, where files written with NOCASE have them.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The text as the order sees it: compatibility-decomposed and case-folded, with
// or without its combining marks.
QString orderForm(const QString& text, bool withMarks)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (withMarks || !c.isMark())
            kept.append(c);
    return kept.toCaseFolded();
}

int compareCodePoints(const QString& a, const QString& b)
{
    // UTF-16 order is code point order except for surrogates; compare as UCS-4.
    const QList<uint> ua = a.toUcs4(), ub = b.toUcs4();
    const auto [ia, ib] = std::mismatch(ua.begin(), ua.end(), ub.begin(), ub.end());
    if (ia == ua.end())
        return ib == ub.end() ? 0 : -1;
    if (ib == ub.end())
        return 1;
    return *ia < *ib ? -1 : 1;
}

int compareSlow(const QString& a, const QString& b)
{
    if (const int primary = compareCodePoints(orderForm(a, false), orderForm(b, false)); primary != 0)
        return primary;
    return compareCodePoints(orderForm(a, true), orderForm(b, true));
}

// Most text is ASCII, where the order is the lower-cased codes; only a text with
// anything else in reach of the first difference takes the long way.
enum class Fast { Decided, Undecided };

template <typename Char> Fast compareAscii(const Char* a, qsizetype na, const Char* b, qsizetype nb, int& result)
{
    const auto ascii = [](Char c) { return unsigned(c) < 0x80; };
    const qsizetype common = std::min(na, nb);
    // Lines share long beginnings: equal ASCII codes fold alike, so skip
    // them eight bytes at a time.
    constexpr qsizetype perWord = qsizetype(sizeof(quint64) / sizeof(Char));
    constexpr quint64 nonAscii = sizeof(Char) == 1 ? 0x8080808080808080ull : 0xFF80FF80FF80FF80ull;
    qsizetype i = 0;
    for (; i + perWord <= common; i += perWord) {
        quint64 wa, wb;
        std::memcpy(&wa, a + i, sizeof wa);
        std::memcpy(&wb, b + i, sizeof wb);
        if (wa != wb || (wa & nonAscii))
            break;
    }
    for (; i < common; ++i) {
        if (!ascii(a[i]) || !ascii(b[i]))
            return Fast::Undecided;
        const char ca = lowerAscii(char(a[i])), cb = lowerAscii(char(b[i]));
        if (ca != cb) {
            result = ca < cb ? -1 : 1;
            return Fast::Decided;
        }
    }
    // A longer rest that is all ASCII makes its text the greater; a rest of
    // combining marks alone could still compare equal.
    const Char* rest = na > nb ? a + common : b + common;
    const qsizetype restSize = std::max(na, nb) - common;
    if (!std::all_of(rest, rest + restSize, ascii))
        return Fast::Undecided;
    result = na == nb ? 0 : na > nb ? 1 : -1;
    return Fast::Decided;
}

// One code point of UTF-16 or UTF-8 text at `i`, and its length in code
// units; false for a unit that starts no valid code point.
bool decodeAt(const char16_t* s, qsizetype n, qsizetype i, char32_t& c, qsizetype& length)
{
    const char16_t u = s[i];
    length = 1;
    c = u;
    if (QChar::isLowSurrogate(u))
        return false;
    if (QChar::isHighSurrogate(u)) {
        if (i + 1 >= n || !QChar::isLowSurrogate(s[i + 1]))
            return false;
        c = QChar::surrogateToUcs4(u, s[i + 1]);
        length = 2;
    }
    return true;
}

bool decodeAt(const char* s, qsizetype n, qsizetype i, char32_t& c, qsizetype& length)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char lead = byte(i);
    length = 1;
    c = lead;
    if (lead < 0x80)
        return true;
    int more = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else {
        return false;
    }
    if (i + more >= n)
        return false;
    for (int k = 1; k <= more; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    length = 1 + more;
    // Overlong forms, surrogates and beyond Unicode: the decoder replaces them.
    static constexpr char32_t least[] = { 0, 0x80, 0x800, 0x10000 };
    return c >= least[more] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// A character no normalization joins to what stands before it: the order's
// form of a text split here is the forms of its two parts, one after the other.
bool startsAfresh(char32_t c)
{
    if (c < 0x300)
        return true;
    if (QChar::isMark(c) || QChar::combiningClass(c) != 0)
        return false;
    if (QChar::decompositionTag(c) == QChar::NoDecomposition)
        return true;
    const QString parts = QChar::decomposition(c);
    return !parts.isEmpty() && QChar::combiningClass(parts.at(0).unicode()) == 0 && !parts.at(0).isMark();
}

// Two different letters that the order takes as one: of one case class, and
// each its own form (nothing decomposed, no mark), so only its case differs.
bool sameLetterButCase(char32_t a, char32_t b)
{
    return QChar::toCaseFolded(a) == QChar::toCaseFolded(b) && QChar::isLetter(a) && QChar::isLetter(b)
        && QChar::decompositionTag(a) == QChar::NoDecomposition && QChar::decompositionTag(b) == QChar::NoDecomposition
        && !QChar::isMark(a) && !QChar::isMark(b);
}

// The first code point of a character's form in the order without accents:
// its compatibility decomposition's first character, case-folded.
char32_t primaryStart(char32_t c)
{
    if (c < 0x80)
        return char32_t(lowerAscii(char(c)));
    while (QChar::decompositionTag(c) != QChar::NoDecomposition) {
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            break;
        c = parts.at(0).isHighSurrogate() && parts.size() > 1 ? QChar::surrogateToUcs4(parts.at(0), parts.at(1))
                                                              : char32_t(parts.at(0).unicode());
    }
    const QString folded = QString::fromUcs4(&c, 1).toCaseFolded();
    return folded.isEmpty() ? c : folded.toUcs4().front();
}

// Along both texts while their characters are the same, or the same letter in
// another case: those fold alike. At the first other difference, where both
// characters begin afresh and their base letters differ, those decide; where
// one text ends there and the other goes on with such a character, the
// shorter is first. Anything else is left to the definition.
template <typename Char> Fast compareByLetters(const Char* a, qsizetype na, const Char* b, qsizetype nb, int& result)
{
    qsizetype i = 0, j = 0;
    char32_t ca = 0, cb = 0;
    qsizetype la = 0, lb = 0;
    while (i < na && j < nb) {
        if (!decodeAt(a, na, i, ca, la) || !decodeAt(b, nb, j, cb, lb))
            return Fast::Undecided;
        if (ca == cb || sameLetterButCase(ca, cb)) {
            i += la;
            j += lb;
            continue;
        }
        if (!startsAfresh(ca) || !startsAfresh(cb))
            return Fast::Undecided;
        const char32_t pa = primaryStart(ca), pb = primaryStart(cb);
        if (pa == pb)
            return Fast::Undecided;
        result = pa < pb ? -1 : 1;
        return Fast::Decided;
    }
    if (i == na && j == nb) {
        result = 0;
        return Fast::Decided;
    }
    const bool aLonger = i < na;
    if (!(aLonger ? decodeAt(a, na, i, ca, la) : decodeAt(b, nb, j, cb, lb)) || !startsAfresh(aLonger ? ca : cb))
        return Fast::Undecided;
    result = aLonger ? 1 : -1;
    return Fast::Decided;
}

QString textOf(const char16_t* s, qsizetype n)
{
    return QString(reinterpret_cast<const QChar*>(s), n);
}

QString textOf(const char* s, qsizetype n)
{
    return QString::fromUtf8(s, n);
}

// The order's shortcuts, then its definition. A beginning both texts share
// folds alike and decides nothing, so only what follows it is compared: by
// the ASCII codes when it is ASCII, else letter by letter, which also finds
// texts that differ only in the case of their letters equal at once.
template <typename Char> int compareFolded(const Char* a, qsizetype na, const Char* b, qsizetype nb)
{
    int result = 0;
    if (compareAscii(a, na, b, nb, result) == Fast::Decided)
        return result;
    qsizetype same = std::mismatch(a, a + std::min(na, nb), b).first - a;
    // Back to the start of a character that begins afresh in both texts.
    for (; same > 0; --same) {
        char32_t ca = 0, cb = 0;
        qsizetype la = 0, lb = 0;
        const bool fresh = (same == na || (decodeAt(a, na, same, ca, la) && startsAfresh(ca)))
            && (same == nb || (decodeAt(b, nb, same, cb, lb) && startsAfresh(cb)));
        if (fresh)
            break;
    }
    a += same;
    b += same;
    na -= same;
    nb -= same;
    if (same > 0 && compareAscii(a, na, b, nb, result) == Fast::Decided)
        return result;
    if (compareByLetters(a, na, b, nb, result) == Fast::Decided)
        return result;
    return compareSlow(textOf(a, na), textOf(b, nb));
}

} // namespace

int compareNoCase(QStringView a, QStringView b)
{
    const qsizetype na = withoutTrailingBlanks(a.utf16(), a.size());
    const qsizetype nb = withoutTrailingBlanks(b.utf16(), b.size());
    return compareFolded(a.utf16(), na, b.utf16(), nb);
}

int compareNoCaseUtf8(const char* a, int aBytes, const char* b, int bBytes)
{
    const qsizetype na = withoutTrailingBlanks(a, aBytes);
    const qsizetype nb = withoutTrailingBlanks(b, bBytes);
    return compareFolded(a, na, b, nb);
}

int compareNoCaseFull(QStringView a, QStringView b)
{
    const qsizetype na = withoutTrailingBlanks(a.utf16(), a.size());
    const qsizetype nb = withoutTrailingBlanks(b.utf16(), b.size());
    return compareSlow(a.first(na).toString(), b.first(nb).toString());
}

char32_t filingLetter(QStringView text)
{
    if (text.isEmpty())
        return U' ';
    const char16_t first = text.front().unicode();
    if (first < 0x80)
        return char32_t(upperAscii(char(first)));
    // The whole first character, a surrogate pair or a letter with its marks.
    qsizetype end = QChar::isHighSurrogate(first) && text.size() > 1 ? 2 : 1;
    while (end < text.size() && text[end].isMark())
        ++end;
    const QString form = orderForm(text.first(end).toString(), false).toUpper();
    return form.isEmpty() ? U' ' : form.toUcs4().front();
}

} // namespace panelry
