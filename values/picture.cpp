// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/picture.h"

#include "values/daynumber.h"

#include <QRegularExpression>

namespace panelry {

namespace {

// Turns a short picture string into a Picture and uses it both ways: format() makes text from a
// stored value, parseText() and parseNumber() turn typed text back into one. The kind set when the
// Picture is built picks the branch in the other methods. Amounts stay integers scaled by powers
// of ten, so nothing is rounded. maximum() derives a limit from the width, which amount parsing
// enforces and inputWidth() formats to size the entry. format() does not check it, so a larger
// stored number is shown whole.
constexpr int MaxDigits = 18; // what fits a qint64 with room to spare

qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    // The cap matters for number pictures, whose width may be up to 99: 10^18 still fits a qint64,
    // 10^19 does not.
    for (int i = 0; i < std::min(exponent, MaxDigits); ++i)
        value *= 10;
    return value;
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // The difference is the number of digits still to come: 1234567 gets its commas at i = 1
        // and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

std::optional<int> readInt(QStringView text, int from, int to)
{
    bool ok = false;
    const int value = text.mid(from, to - from).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString firstCharacters(const QString& text, int count)
{
    if (count <= 0)
        return {};
    int index = 0;
    for (int seen = 0; index < text.size() && seen < count; ++seen)
        index += (text[index].isHighSurrogate() && index + 1 < text.size()) ? 2 : 1;
    return text.left(index);
}

QString plainAmount(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    // Negating in unsigned arithmetic also works for the lowest qint64, where a signed negation
    // would overflow. The sign is kept apart because -50 / 100 is 0 and would lose it: -50 gives
    // -0.50.
    const quint64 magnitude = negative ? 0 - quint64(hundredths) : quint64(hundredths);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
        + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

int characterCount(const QString& text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ++i;
    return count;
}

Picture Picture::text(int width)
{
    Picture p;
    p.m_kind = Kind::Text;
    p.m_width = std::max(0, width);
    return p;
}

std::optional<Picture> Picture::fromString(QStringView picture)
{
    static const QRegularExpression textRe(QStringLiteral("^[sS](\\d{1,5})$"));
    static const QRegularExpression amountRe(QStringLiteral("^[nN](\\$?)(\\d{1,2})(?:\\.(\\d))?([bB]?)$"));
    static const QRegularExpression dateRe(QStringLiteral("^[dD]2$"));

    const QString pic = picture.trimmed().toString();
    if (auto m = textRe.match(pic); m.hasMatch())
        return Picture::text(m.captured(1).toInt());
    if (dateRe.match(pic).hasMatch()) {
        Picture p;
        p.m_kind = Kind::Date;
        p.m_width = 10;
        p.m_blankZero = true;
        return p;
    }
    if (auto m = amountRe.match(pic); m.hasMatch()) {
        Picture p;
        p.m_width = m.captured(2).toInt();
        p.m_currency = !m.captured(1).isEmpty();
        p.m_decimals = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        p.m_blankZero = !m.captured(4).isEmpty();
        // A plain "nN" is a counter; a currency sign or decimals make it an amount.
        p.m_kind = (p.m_currency || !m.captured(3).isEmpty()) ? Kind::Amount : Kind::Number;
        // Digits left before the point once sign, point and decimals are taken off. N$5.2 leaves 5
        // - 4 = 1 and is accepted, N$4.2 leaves 0 and is refused.
        const int integerDigits = p.m_width - (p.m_decimals > 0 ? p.m_decimals + 2 : 1);
        if (p.m_width < 1 || (p.m_kind == Kind::Amount && integerDigits < 1))
            return std::nullopt;
        return p;
    }
    return std::nullopt;
}

qint64 Picture::maximum() const
{
    switch (m_kind) {
    case Kind::Amount:
        // Sign and point take a position each; what is left are digits.
        return powerOfTen(m_width - (m_decimals > 0 ? 2 : 1)) - 1;
    case Kind::Number:
        // Typed input loses a position to a minus sign: with n3 the maximum is 999, but -99 is the
        // lowest that parseNumber() accepts.
        return powerOfTen(m_width) - 1;
    case Kind::Date:
        return dayNumber(QDate(9999, 12, 31)).value_or(0);
    case Kind::Text:
        break;
    }
    return 0;
}

int Picture::inputWidth() const
{
    switch (m_kind) {
    case Kind::Text:
    case Kind::Number:
    case Kind::Date:
        return m_width;
    case Kind::Amount: {
        Picture shown = *this;
        shown.m_blankZero = false;
        // The most negative amount carries every extra: N$9.2 has the maximum 9999999, shown as
        // -$99,999.99, so 11 characters against a width of 9.
        return int(shown.format(-maximum()).size());
    }
    }
    return m_width;
}

QString Picture::format(const QString& text) const
{
    if (m_kind == Kind::Text)
        return firstCharacters(text, m_width);
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    // Text that is no whole number is shown as zero, or blank where the picture blanks zero. A
    // text like 12.50 falls under this too, since stored amounts are already scaled.
    return format(ok ? number : 0);
}

QString Picture::format(qint64 number) const
{
    if (m_kind == Kind::Text)
        return format(QString::number(number));
    if (number == 0 && m_blankZero)
        return {};
    if (m_kind == Kind::Date) {
        const QDate date = dateOfDay(number);
        return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    }
    const bool negative = number < 0;
    const quint64 magnitude = negative ? 0 - quint64(number) : quint64(number);
    if (m_kind == Kind::Number) {
        const QString digits = (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude);
        return digits.rightJustified(m_width, QLatin1Char(' '));
    }
    const quint64 scale = quint64(powerOfTen(m_decimals));
    QString out = negative ? QStringLiteral("-") : QString();
    if (m_currency)
        out += QLatin1Char('$');
    // With two decimals the scale is 100: 123450 splits into 1234 and 50 and comes out as
    // 1,234.50. A remainder of 5 needs the padding to read .05 and not .5.
    out += groupThousands(QString::number(magnitude / scale));
    if (m_decimals > 0)
        out += QLatin1Char('.') + QString::number(magnitude % scale).rightJustified(m_decimals, QLatin1Char('0'));
    return out;
}

std::optional<QString> Picture::parseText(const QString& typed) const
{
    if (m_kind == Kind::Text)
        return firstCharacters(typed, m_width);
    // Zero comes back as an empty text, the same as blank input gives; refused input yields no
    // value, so a caller can tell the two apart.
    if (auto number = parseNumber(typed))
        return *number == 0 ? QString() : QString::number(*number);
    return std::nullopt;
}

std::optional<qint64> Picture::parseNumber(const QString& typed) const
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;

    if (m_kind == Kind::Date) {
        static const QRegularExpression re(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
        const auto m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        const auto month = readInt(text, int(m.capturedStart(1)), int(m.capturedEnd(1)));
        const auto day = readInt(text, int(m.capturedStart(3)), int(m.capturedEnd(3)));
        const auto year = readInt(text, int(m.capturedStart(4)), int(m.capturedEnd(4)));
        if (!month || !day || !year)
            return std::nullopt;
        // QDate makes an invalid date of 02/30, which dayNumber() refuses along with dates before
        // 29 December 1800.
        return dayNumber(QDate(*year, *month, *day));
    }

    if (m_kind == Kind::Number) {
        // The limit of 18 digits keeps toLongLong() from overflowing even where the picture is
        // wider.
        static const QRegularExpression re(QStringLiteral("^-?\\d{1,18}$"));
        if (characterCount(text) > m_width || !re.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }

    if (m_kind == Kind::Amount) {
        // Sign before or after the currency sign; commas only between digits.
        static const QRegularExpression re(
            QStringLiteral("^(-?)\\s*\\$?\\s*(-?)(\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.(\\d*))?$"));
        const auto m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        if (!m.captured(1).isEmpty() && !m.captured(2).isEmpty())
            return std::nullopt;
        QString whole = m.captured(3).remove(QLatin1Char(','));
        const QString fraction = m.captured(4);
        // Both parts may be empty in the pattern, so a lone minus, currency sign or point gets
        // this far and is refused here.
        if (whole.isEmpty() && fraction.isEmpty())
            return std::nullopt;
        if (fraction.size() > m_decimals)
            return std::nullopt; // we do not round what the user typed
        // Compiled once: an import reads an amount for every entry.
        static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=\\d)"));
        // Zeros go first so that they do not use up digits. With two decimals at most 16 digits
        // may then remain, which keeps the scaled value below 10^18.
        whole.remove(leadingZeros);
        if (whole.size() > MaxDigits - m_decimals)
            return std::nullopt;
        const qint64 scale = powerOfTen(m_decimals);
        // The fraction is scaled up by the decimals left untyped: with two decimals, 1,234.5 gives
        // 1234 * 100 + 5 * 10 = 123450.
        const qint64 value = whole.toLongLong() * scale
            + (fraction.isEmpty() ? 0 : fraction.toLongLong() * powerOfTen(m_decimals - int(fraction.size())));
        if (value > maximum())
            return std::nullopt;
        const bool negative = !m.captured(1).isEmpty() || !m.captured(2).isEmpty();
        return negative ? -value : value;
    }
    return std::nullopt;
}

} // namespace panelry
