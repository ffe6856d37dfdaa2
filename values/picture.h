// SPDX-License-Identifier: GPL-3.0-or-later
// Display pictures: how a stored value is shown in a window or report, and how
// typed text is read back. Parsing never throws; text that does not fit the
// picture gives no value, so the caller can beep and keep what it had.
//
//   "s"N      text: the first N characters.
//   "N$W.DB"  amount in exact hundredths (D decimals): "$1,234.50", "-$12.00";
//             W counts sign, digits and point, so "N$9.2" holds up to 99999.99.
//             The currency sign and group commas are extra and never cut.
//             A trailing "B" shows zero as blank.
//   "n"N      whole number right-aligned in N positions, no grouping.
//   "d2"      day number as MM/DD/YYYY; day 0 (no date) shows blank.
// Letter case of the picture does not matter ("N2" = "n2", "D2" = "d2").
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace panelry {

class Picture {
public:
    enum class Kind { Text, Amount, Number, Date };

    // A text picture of `width` characters.
    static Picture text(int width);
    // Reads "s9", "N$9.2B", "n4", "d2" ...; nothing for a picture we do not know.
    static std::optional<Picture> fromString(QStringView picture);

    Kind kind() const { return m_kind; }
    bool isNumeric() const { return m_kind != Kind::Text; }
    int width() const { return m_width; }
    int decimals() const { return m_decimals; }
    bool blankWhenZero() const { return m_blankZero; }
    // The longest text format() can produce: the limit of an entry.
    int inputWidth() const;

    QString format(const QString& text) const; // Text pictures
    QString format(qint64 number) const; // numeric pictures; amounts in 10^-D units

    // Typed text to a stored value. Text pictures always succeed (cut to width).
    std::optional<QString> parseText(const QString& typed) const;
    std::optional<qint64> parseNumber(const QString& typed) const;

    // Largest magnitude an Amount or Number picture holds, in its own units.
    qint64 maximum() const;

    friend bool operator==(const Picture&, const Picture&) = default;

private:
    Kind m_kind = Kind::Text;
    int m_width = 0;
    int m_decimals = 0;
    bool m_currency = false;
    bool m_blankZero = false;
};

// The first `count` characters (code points) of `text`; never splits a surrogate pair.
QString firstCharacters(const QString& text, int count);
int characterCount(const QString& text);

// An amount in hundredths as a plain decimal, without sign or grouping but a
// leading minus: "1234.50", "-3.50", "0.00" (what a spreadsheet reads as a number).
QString plainAmount(qint64 hundredths);

} // namespace panelry
