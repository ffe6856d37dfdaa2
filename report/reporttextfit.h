// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting a line of report text at the edge of its box, fast. Shaping a text
// to learn its width is what a report spends most of its time on, and a line
// is shaped up to seven times to find where to cut it. A TextFitter estimates
// widths from the advances of single characters and of character pairs (so
// kerning counts) and shapes the text only when the estimate lies close to the
// edge; away from it the answer is the same as shaping gives.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace panelry {

// The longest start of `text` (whole characters) whose shaped advance fits in
// `width`: a binary search that shapes every candidate.
QString cutToWidthByShaping(const QString& text, const QFontMetricsF& fm, int width);

class TextFitter {
public:
    explicit TextFitter(const QFont& font);

    const QFontMetricsF& metrics() const { return m_fm; }

    // What cutToWidthByShaping gives for the same text and width.
    QString cut(const QString& text, int width);

private:
    // Estimated advances of the first 0..n characters, in `m_prefix`; false when a
    // character is one whose width the estimate cannot be trusted with.
    bool estimatePrefixes(const QString& text);
    qreal charAdvance(char16_t c);
    qreal pairCorrection(char16_t a, char16_t b);

    QFontMetricsF m_fm;
    qreal m_margin; // estimates within this distance of the edge are shaped
    std::array<qreal, 0x300> m_char; // advance by character; negative = not yet measured
    QHash<quint32, qreal> m_pair; // kerning and ligatures: shaped pair minus its two characters
    std::vector<qreal> m_prefix;
};

} // namespace panelry
