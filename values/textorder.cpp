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

// The text as the order sees it: compatibility-decomposed, case-folded and
// upper-cased, with or without its combining marks.
QString orderForm(const QString& text, bool withMarks)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (withMarks || !c.isMark())
            kept.append(c);
    return kept.toCaseFolded().toUpper();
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

// Most text is ASCII, where the order is the upper-cased codes; only a text with
// anything else in reach of the first difference takes the long way.
enum class Fast { Decided, Undecided };

template <typename Char> Fast compareAscii(const Char* a, qsizetype na, const Char* b, qsizetype nb, int& result)
{
    const auto ascii = [](Char c) { return unsigned(c) < 0x80; };
    const qsizetype common = std::min(na, nb);
    // Lines share long beginnings: equal ASCII codes upper-case alike, so skip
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
        const char ca = upperAscii(char(a[i])), cb = upperAscii(char(b[i]));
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

} // namespace

int compareNoCase(QStringView a, QStringView b)
{
    const qsizetype na = withoutTrailingBlanks(a.utf16(), a.size());
    const qsizetype nb = withoutTrailingBlanks(b.utf16(), b.size());
    int result = 0;
    if (compareAscii(a.utf16(), na, b.utf16(), nb, result) == Fast::Decided)
        return result;
    return compareSlow(a.first(na).toString(), b.first(nb).toString());
}

int compareNoCaseUtf8(const char* a, int aBytes, const char* b, int bBytes)
{
    const qsizetype na = withoutTrailingBlanks(a, aBytes);
    const qsizetype nb = withoutTrailingBlanks(b, bBytes);
    int result = 0;
    if (compareAscii(a, na, b, nb, result) == Fast::Decided)
        return result;
    return compareSlow(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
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
    const QString form = orderForm(text.first(end).toString(), false);
    return form.isEmpty() ? U' ' : form.toUcs4().front();
}

} // namespace panelry
