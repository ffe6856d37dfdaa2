// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/amountreader.h"

#include <QRegularExpression>
#include <QStringList>

namespace panelry {

namespace {

bool isMinus(QChar c)
{
    return c == u'-' || c == u'\u2212';
}

// Blanks and apostrophes only ever group thousands ("1 234", "1'234").
bool isGroupBlank(QChar c)
{
    return c == u' ' || c == u'\u00a0' || c == u'\u202f' || c == u'\u2009' || c == u'\'' || c == u'\u2019';
}

// Currencies commonly written with letters rather than a sign.
bool isCurrencyWord(QStringView word)
{
    static const QStringList words = { QStringLiteral("kr"), QStringLiteral("kr."), QStringLiteral("fr"),
        QStringLiteral("fr."), QStringLiteral("zł"), QStringLiteral("kč"), QStringLiteral("ft"), QStringLiteral("lei"),
        QStringLiteral("руб"), QStringLiteral("руб."), QStringLiteral("р."), QStringLiteral("лв"),
        QStringLiteral("лв.") };
    return words.contains(word.toString().toLower());
}

// What may stand before or after the number: currency signs with up to three
// letters on either side ("€", "US$", "$US", "R$"), an ISO code ("EUR"), or one
// of the words above.
bool isCurrencyMark(QStringView mark)
{
    static const QRegularExpression signs(QStringLiteral("^[A-Za-z]{0,3}\\p{Sc}+[A-Za-z]{0,3}$"));
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    return signs.match(mark.toString()).hasMatch() || code.match(mark.toString()).hasMatch() || isCurrencyWord(mark);
}

// Digits separated into groups of three after a first group of one to three.
bool isGrouped(const QStringList& groups)
{
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (i == 0 ? size < 1 || size > 3 : size != 3)
            return false;
    }
    return true;
}

bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The number itself: "1.234,56" -> "1234.56"; nothing when it is none.
std::optional<QString> readNumber(QStringView body)
{
    const qsizetype points = body.count(u'.');
    const qsizetype commas = body.count(u',');
    bool blanks = false;
    for (QChar c : body)
        blanks = blanks || isGroupBlank(c);

    QChar decimal, thousands;
    if (points > 0 && commas > 0) {
        decimal = body.lastIndexOf(u'.') > body.lastIndexOf(u',') ? u'.' : u',';
        thousands = decimal == u'.' ? u',' : u'.';
        if (body.count(decimal) > 1)
            return std::nullopt;
    } else if (points + commas > 1) {
        thousands = points > 0 ? u'.' : u',';
    } else if (points + commas == 1) {
        const QChar separator = points > 0 ? u'.' : u',';
        const qsizetype at = body.indexOf(separator);
        const QStringView before = body.left(at);
        const bool groupOfThree
            = body.size() - at - 1 == 3 && !blanks && before.size() >= 1 && before.size() <= 3 && before[0] != u'0';
        if (groupOfThree)
            thousands = separator;
        else
            decimal = separator;
    }
    if (blanks && !thousands.isNull())
        return std::nullopt; // two kinds of grouping

    const qsizetype at = decimal.isNull() ? body.size() : body.indexOf(decimal);
    QString whole = body.left(at).toString();
    const QStringView fraction = decimal.isNull() ? QStringView() : body.mid(at + 1);
    if (!allDigits(fraction) || fraction.size() > 2)
        return std::nullopt; // more places than the field keeps: not rounded

    const QChar group = blanks ? QChar() : thousands;
    if (blanks || !group.isNull()) {
        QStringList groups;
        QString current;
        for (QChar c : whole) {
            if (blanks ? isGroupBlank(c) : c == group) {
                groups << current;
                current.clear();
            } else {
                current += c;
            }
        }
        groups << current;
        if (!isGrouped(groups))
            return std::nullopt;
        whole = groups.join(QString());
    }
    if (!allDigits(whole) || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    QString out = whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!decimal.isNull())
        out += u'.' + fraction.toString();
    return out;
}

} // namespace

std::optional<QString> readAmount(QStringView text)
{
    QStringView rest = text.trimmed();
    bool negative = false;
    if (!rest.isEmpty() && isMinus(rest.front())) {
        negative = true;
        rest = rest.mid(1).trimmed();
    }
    // The number runs from its first digit (or a separator just before it) to its last.
    qsizetype first = 0;
    while (first < rest.size() && !rest[first].isDigit())
        ++first;
    if (first == rest.size())
        return std::nullopt;
    if (first > 0 && (rest[first - 1] == u'.' || rest[first - 1] == u','))
        --first;
    qsizetype last = rest.size() - 1;
    while (!rest[last].isDigit())
        --last;

    QStringView prefix = rest.left(first).trimmed();
    const QStringView suffix = rest.mid(last + 1).trimmed();
    // A sign may also stand between the currency and the number: "€-3,50".
    if (!negative && !prefix.isEmpty() && isMinus(prefix.back())) {
        negative = true;
        prefix = prefix.chopped(1).trimmed();
    }
    if ((!prefix.isEmpty() && !isCurrencyMark(prefix)) || (!suffix.isEmpty() && !isCurrencyMark(suffix)))
        return std::nullopt;

    for (QChar c : rest.mid(first, last - first + 1))
        if (!c.isDigit() && c != u'.' && c != u',' && !isGroupBlank(c))
            return std::nullopt;
    std::optional<QString> number = readNumber(rest.mid(first, last - first + 1));
    if (number && negative)
        number->prepend(u'-');
    return number;
}

QString typedAmount(const QString& text)
{
    return readAmount(text).value_or(text);
}

} // namespace panelry
