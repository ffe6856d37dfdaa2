// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reporttextfit.h"

#include "values/picture.h"

#include <algorithm>

namespace panelry {

namespace {

// Characters whose width in a line is their own advance plus the kerning with
// their neighbours: Latin letters, digits and punctuation. Controls, the soft
// hyphen and everything from the combining marks on are shaped instead.
bool isPlainCharacter(char16_t c)
{
    return c >= 0x20 && c < 0x300 && !(c >= 0x7f && c < 0xa0) && c != 0xad;
}

} // namespace

QString cutToWidthByShaping(const QString& text, const QFontMetricsF& fm, int width)
{
    if (fm.horizontalAdvance(text) <= width)
        return text;
    int low = 0, high = characterCount(text);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fm.horizontalAdvance(firstCharacters(text, mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return firstCharacters(text, low);
}

TextFitter::TextFitter(const QFont& font)
    : m_fm(font)
{
    const int em = font.pixelSize() > 0 ? font.pixelSize() : int(m_fm.height());
    // Three-letter ligatures and contextual kerning move a line by far less than
    // a quarter of an em; the estimate is trusted only farther than that from the edge.
    m_margin = std::max(2.0, em / 4.0);
    m_char.fill(-1);
}

qreal TextFitter::charAdvance(char16_t c)
{
    qreal& advance = m_char[c];
    if (advance < 0)
        advance = m_fm.horizontalAdvance(QString(QChar(c)));
    return advance;
}

qreal TextFitter::pairCorrection(char16_t a, char16_t b)
{
    const quint32 key = (quint32(a) << 16) | b;
    auto it = m_pair.constFind(key);
    if (it == m_pair.constEnd()) {
        const QChar pair[2] = { QChar(a), QChar(b) };
        const qreal shaped = m_fm.horizontalAdvance(QString(pair, 2));
        it = m_pair.insert(key, shaped - charAdvance(a) - charAdvance(b));
    }
    return *it;
}

bool TextFitter::estimatePrefixes(const QString& text)
{
    m_prefix.resize(size_t(text.size()) + 1);
    m_prefix[0] = 0;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = chars[i];
        if (!isPlainCharacter(c))
            return false;
        qreal width = m_prefix[size_t(i)] + charAdvance(c);
        if (i > 0)
            width += pairCorrection(chars[i - 1], c);
        m_prefix[size_t(i) + 1] = width;
    }
    return true;
}

QString TextFitter::cut(const QString& text, int width)
{
    if (!estimatePrefixes(text))
        return cutToWidthByShaping(text, m_fm, width);
    // Plain characters are single code units: a count of characters is a length.
    const auto fits = [&](qsizetype count) {
        const qreal estimate = m_prefix[size_t(count)];
        if (estimate <= width - m_margin)
            return true;
        if (estimate > width + m_margin)
            return false;
        return m_fm.horizontalAdvance(count == text.size() ? text : text.left(count)) <= width;
    };
    // The same search as cutToWidthByShaping, candidate for candidate.
    if (fits(text.size()))
        return text;
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low);
}

} // namespace panelry
