// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statstables.h"

#include "values/picture.h"

#include <QLocale>
#include <algorithm>

namespace panelry {

namespace {

// Turns the gathered figures into table rows, display texts and CSV. groupTable orders indexes of
// groups rather than the groups themselves, and each row carries the indexes it stands for, so
// that its entries can be found again even when several groups are folded into one row. Headings
// come from the catalogue's captions by slot number. Amounts stay in hundredths until the last
// step, where amountText formats them for the screen and plainAmount for CSV.
QString captionOf(const Captions& captions, int slot)
{
    return captions.field[size_t(slot)].trimmed();
}

// Caption slots of the grouped fields.
int slotOf(Grouping grouping)
{
    switch (grouping) {
    case Grouping::Category:
        return 2;
    case Grouping::Publisher:
        return 3;
    case Grouping::Condition:
        return 13;
    case Grouping::BuyYear:
        return 16;
    }
    return 2;
}

QString labelOf(Grouping grouping, const Group& group)
{
    // The blank text is replaced in the row's label alone; the group keeps it, and the sorting in
    // groupTable tests for it.
    if (!group.text.isEmpty())
        return group.text;
    return grouping == Grouping::BuyYear ? NoDateLabel : NoTextLabel;
}

StatsRow rowOf(Grouping grouping, const std::vector<Group>& groups, int index)
{
    return { labelOf(grouping, groups[size_t(index)]), groups[size_t(index)].figures, { index } };
}

// A CSV field: quoted when it holds a delimiter, a quote or a line break.
QByteArray csvField(const QString& text)
{
    // Searching the bytes is enough, as these characters never occur inside a longer UTF-8
    // sequence. Inner quotes are doubled before the outer ones go on: Say "Hi" becomes "Say
    // ""Hi""".
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace("\"", "\"\"") + '"';
    return bytes;
}

QByteArray csvLine(const QStringList& fields)
{
    QByteArrayList out;
    for (const QString& f : fields)
        out << csvField(f);
    return out.join(',') + "\r\n";
}

QStringList figureFields(const Figures& f)
{
    // The order must stay that of AllMeasures, from which tableCsv makes the heading line.
    return { QString::number(f.entries), plainAmount(f.value), plainAmount(f.buyPrice), plainAmount(f.gain()) };
}

} // namespace

QString measureName(Measure measure)
{
    switch (measure) {
    case Measure::Entries:
        return QStringLiteral("Entries");
    case Measure::Value:
        return QStringLiteral("Total Value");
    case Measure::BuyPrice:
        return QStringLiteral("Total Buy Price");
    case Measure::Gain:
        return QStringLiteral("Gain");
    }
    return {};
}

qint64 measureOf(const Figures& figures, Measure measure)
{
    // Entries is a plain count and the other three are hundredths, so a caller that formats the
    // result must tell them apart, as measureText does.
    switch (measure) {
    case Measure::Entries:
        return figures.entries;
    case Measure::Value:
        return figures.value;
    case Measure::BuyPrice:
        return figures.buyPrice;
    case Measure::Gain:
        return figures.gain();
    }
    return 0;
}

QString groupingHeading(Grouping grouping, const Captions& captions)
{
    const QString caption = captionOf(captions, slotOf(grouping));
    return grouping == Grouping::BuyYear ? QStringLiteral("Year of ") + caption : caption;
}

QString groupingTitle(Grouping grouping, const Captions& captions)
{
    return QStringLiteral("By ") + groupingHeading(grouping, captions);
}

StatsTable groupTable(const CollectionFigures& figures, Grouping grouping, const Captions& captions)
{
    StatsTable table;
    table.grouping = grouping;
    table.heading = groupingHeading(grouping, captions);
    const std::vector<Group>& groups = figures.groupsOf(grouping);
    // FigureEntry::group refers to groups by their index, so the groups stay where they are and
    // this list is sorted instead.
    std::vector<int> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // When just one of the two is blank, the other comes first; inner decides when both or neither
    // are. "Horror" against a blank gives true, and the other way round false.
    const auto blankLast = [&groups](int a, int b, auto&& inner) {
        const bool blankA = groups[size_t(a)].text.isEmpty(), blankB = groups[size_t(b)].text.isEmpty();
        return blankA != blankB ? blankB : inner(groups[size_t(a)], groups[size_t(b)]);
    };
    // Texts that differ in letter case alone are told apart by an exact comparison, which gives
    // them a fixed order: "Comics" before "comics".
    const auto byText = [](const Group& a, const Group& b) {
        const int folded = a.text.compare(b.text, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.text < b.text;
    };

    switch (grouping) {
    case Grouping::Category:
    case Grouping::Condition:
        std::sort(order.begin(), order.end(), [&](int a, int b) { return blankLast(a, b, byText); });
        break;
    case Grouping::BuyYear:
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return blankLast(a, b, [](const Group& x, const Group& y) { return x.text.toInt() < y.text.toInt(); });
        });
        break;
    case Grouping::Publisher:
        // Of two publishers with 12 entries each, the one worth more comes first; the text decides
        // when the values are equal too.
        std::sort(order.begin(), order.end(), [&groups, &byText](int a, int b) {
            const Group& x = groups[size_t(a)];
            const Group& y = groups[size_t(b)];
            if (x.figures.entries != y.figures.entries)
                return x.figures.entries > y.figures.entries;
            if (x.figures.value != y.figures.value)
                return x.figures.value > y.figures.value;
            return byText(x, y);
        });
        break;
    }

    // With 18 publishers, 15 get a row of their own and three go into "Others"; with 15 or fewer
    // there is no such row.
    const size_t shown = grouping == Grouping::Publisher ? std::min(order.size(), size_t(TopPublishers)) : order.size();
    for (size_t i = 0; i < shown; ++i)
        table.rows.push_back(rowOf(grouping, groups, order[i]));
    if (shown < order.size()) {
        StatsRow others { OthersLabel, {}, {} };
        for (size_t i = shown; i < order.size(); ++i) {
            // The sums and the indexes are gathered together, so the row's figures match the
            // entries listed for it.
            others.figures += groups[size_t(order[i])].figures;
            others.groups.push_back(order[i]);
        }
        table.rows.push_back(std::move(others));
    }
    return table;
}

QString rowTabText(const StatsTable& table, const StatsRow& row)
{
    return table.heading + QStringLiteral(" \"") + row.label + QStringLiteral("\"");
}

QString amountText(qint64 hundredths)
{
    // Parsed on the first call and kept for later ones. The dereference relies on fromString
    // accepting this literal, so a changed picture must be a valid one.
    static const Picture picture = *Picture::fromString(u"N$15.2");
    return picture.format(hundredths);
}

QString countText(qint64 count)
{
    // The locale is fixed, so 1234 reads "1,234" whatever the system's settings, in keeping with
    // the dollar amounts.
    return QLocale(QLocale::English).toString(count);
}

QString measureText(const Figures& figures, Measure measure)
{
    return measure == Measure::Entries ? countText(figures.entries) : amountText(measureOf(figures, measure));
}

QByteArray tableCsv(const StatsTable& table, const Figures& total)
{
    QStringList heading { table.heading };
    for (Measure m : AllMeasures)
        heading << measureName(m);
    QByteArray out = csvLine(heading);
    for (const StatsRow& row : table.rows)
        out += csvLine(QStringList { row.label } + figureFields(row.figures));
    // The total is passed in because a StatsTable does not hold one.
    out += csvLine(QStringList { QStringLiteral("Total") } + figureFields(total));
    return out;
}

QByteArray mostValuableCsv(const std::vector<ValuableEntry>& entries, const Captions& captions)
{
    QByteArray out = csvLine({ captionOf(captions, 1), captionOf(captions, 7), captionOf(captions, 3),
        captionOf(captions, 8), captionOf(captions, 14), measureName(Measure::Gain) });
    for (const ValuableEntry& e : entries)
        out += csvLine({ e.title, e.issue, e.publisher, plainAmount(e.value), plainAmount(e.buyPrice),
            plainAmount(e.value - e.buyPrice) });
    return out;
}

} // namespace panelry
