// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statsreport.h"

#include "stats/statstables.h"

#include <QFileInfo>

namespace panelry {

namespace {

// Lays out the statistics as a band report and prints them. The two column tables fix where each
// column stands and which named value it shows; the bands are built from them, and printStatistics
// supplies values under the same names, so a name changed in one place must change in the other.
// Amounts go in as numbers for the column's picture to format, while counts go in as finished
// text.
const QColor DarkRed(128, 0, 0);
const QColor LightYellow(255, 255, 128);
constexpr int BodyWidth = 6500;

// A column of a table: where it stands in the band and how its value shows.
struct Column {
    const char* value;
    int x, width;
    const char* picture;
    ReportAlign align;
};

// Each column starts where the one before it ends: 63 + 2337 = 2400, and so on to 5400 + 1050 =
// 6450, within the BodyWidth of 6500. A changed width therefore moves every column after it.
// Entries has an empty picture because countText has already formatted it.
const Column GroupColumns[] = {
    { "Label", 63, 2337, "s40", ReportAlign::Left },
    { "Entries", 2400, 900, "", ReportAlign::Right },
    { "Value", 3300, 1050, "N$15.2", ReportAlign::Right },
    { "BuyPrice", 4350, 1050, "N$15.2", ReportAlign::Right },
    { "Gain", 5400, 1050, "N$15.2", ReportAlign::Right },
};
// The title ends at 63 + 2137 = 2200 and leaves a gap of 100 before the issue; the other columns
// adjoin, and the last ends at 6450, as in the group table.
const Column EntryColumns[] = {
    { "Title", 63, 2137, "s40", ReportAlign::Left },
    { "Issue", 2300, 550, "s10", ReportAlign::Left },
    { "Publisher", 2850, 1250, "s22", ReportAlign::Left },
    { "Value", 4100, 800, "N$15.2", ReportAlign::Right },
    { "BuyPrice", 4900, 800, "N$15.2", ReportAlign::Right },
    { "Gain", 5700, 750, "N$15.2", ReportAlign::Right },
};

// A section's title and the column headings under it, in one band, so that a
// title never stands alone at the foot of a page.
template <size_t N> ReportBand sectionBand(const Column (&columns)[N])
{
    ReportBand band { 0, 0, 0, 820,
        {
            reportField({ 0, 200, BodyWidth, 260 }, QStringLiteral("Section"), {}, arial(12, true)),
            reportBox({ 0, 540, BodyWidth, 260 }, LightYellow),
        } };
    // Headings are named by column number from Heading0 on, and sectionValues numbers its texts
    // the same way, so those texts must come in column order. They stay inside the coloured box:
    // 570 + 198 = 768, and the box ends at 800.
    for (size_t i = 0; i < N; ++i)
        band.controls.push_back(reportField({ columns[i].x, 570, columns[i].width, 198 },
            QStringLiteral("Heading%1").arg(i), {}, arial(9, true), columns[i].align));
    return band;
}

template <size_t N> ReportBand rowBand(const Column (&columns)[N], bool bold, bool lineAbove)
{
    ReportBand band { 0, 0, 0, lineAbove ? 280 : 240, {} };
    if (lineAbove)
        band.controls.push_back(reportLine(0, 20, BodyWidth));
    // The text moves down by the 40 that the band grows: it ends at 258 of 280 with a line above,
    // and at 218 of 240 without.
    const int y = lineAbove ? 60 : 20;
    for (const Column& c : columns)
        band.controls.push_back(reportField({ c.x, y, c.width, 198 }, QString::fromLatin1(c.value),
            QString::fromLatin1(c.picture), arial(9, bold), c.align));
    return band;
}

ReportValues sectionValues(const QString& title, const QStringList& texts)
{
    ReportValues values { { QStringLiteral("Section"), ReportValue::ofText(title) } };
    for (int i = 0; i < texts.size(); ++i)
        values.insert(QStringLiteral("Heading%1").arg(i), ReportValue::ofText(texts[i]));
    return values;
}

ReportValues figureValues(const QString& label, const Figures& f)
{
    // Serves the Row and the Total band alike, since both are built from GroupColumns.
    return {
        { QStringLiteral("Label"), ReportValue::ofText(label) },
        { QStringLiteral("Entries"), ReportValue::ofText(countText(f.entries)) },
        { QStringLiteral("Value"), ReportValue::ofNumber(f.value) },
        { QStringLiteral("BuyPrice"), ReportValue::ofNumber(f.buyPrice) },
        { QStringLiteral("Gain"), ReportValue::ofNumber(f.gain()) },
    };
}

QStringList groupHeadings(const QString& first)
{
    // With the four measures this makes five texts for the five GroupColumns; AllMeasures must
    // keep the order of the figure columns.
    QStringList texts { first };
    for (Measure m : AllMeasures)
        texts << measureName(m);
    return texts;
}

} // namespace

ReportDef statisticsReportLayout(const QString& catalogName)
{
    ReportDef def;
    // The areas do not overlap: the header ends at 1400, the body runs from 1500 to 9950, and the
    // footer starts at 10005.
    def.body = { 1000, 1500, BodyWidth, 8450 };
    def.hasHeader = true;
    def.header = { 1000, 600, BodyWidth, 800,
        {
            reportText({ 0, 0, 4500, 406 }, QStringLiteral("Collection Statistics"), arial(16, true, true, DarkRed)),
            reportText({ 0, 480, BodyWidth, 208 }, catalogName, arial(9)),
        } };
    def.hasFooter = true;
    def.footer = { 1000, 10005, BodyWidth, 167,
        {
            reportText({ 5677, 21, -1, -1 }, QStringLiteral("Page #"), arial(8)),
            reportPageNumber({ 6052, 10, 375, 208 }, QStringLiteral("s5"), arial(9), ReportAlign::Right),
        } };
    // printStatistics picks a band by its statsband number, so the order here must be that of the
    // enum.
    def.details = {
        sectionBand(GroupColumns),
        rowBand(GroupColumns, false, false),
        rowBand(GroupColumns, true, true),
        sectionBand(EntryColumns),
        rowBand(EntryColumns, false, false),
    };
    return def;
}

Status printStatistics(Report& report, const CollectionFigures& figures, const Captions& captions)
{
    // The bands in printing order, then printed until one fails.
    std::vector<std::pair<int, ReportValues>> bands;
    bands.push_back(
        { statsband::Section, sectionValues(QStringLiteral("Collection Totals"), groupHeadings(QString())) });
    bands.push_back({ statsband::Total, figureValues(QStringLiteral("All entries"), figures.totals) });
    for (Grouping grouping : AllGroupings) {
        const StatsTable table = groupTable(figures, grouping, captions);
        bands.push_back(
            { statsband::Section, sectionValues(groupingTitle(grouping, captions), groupHeadings(table.heading)) });
        for (const StatsRow& row : table.rows)
            bands.push_back({ statsband::Row, figureValues(row.label, row.figures) });
        // An entry has one group in each grouping, so the collection's totals are also the total
        // of every table, with the publishers' "Others" row counted in.
        bands.push_back({ statsband::Total, figureValues(QStringLiteral("Total"), figures.totals) });
    }
    QStringList headings;
    // Caption slots in the order of EntryColumns, the same as in mostValuableCsv. The gain is
    // worked out, not stored in a field, so its heading comes from measureName.
    for (int slot : { 1, 7, 3, 8, 14 })
        headings << captions.field[size_t(slot)].trimmed();
    headings << measureName(Measure::Gain);
    bands.push_back({ statsband::EntrySection, sectionValues(QStringLiteral("Most Valuable Entries"), headings) });
    for (const ValuableEntry& e : figures.mostValuable)
        bands.push_back({ statsband::Entry,
            {
                { QStringLiteral("Title"), ReportValue::ofText(e.title) },
                { QStringLiteral("Issue"), ReportValue::ofText(e.issue) },
                { QStringLiteral("Publisher"), ReportValue::ofText(e.publisher) },
                { QStringLiteral("Value"), ReportValue::ofNumber(e.value) },
                { QStringLiteral("BuyPrice"), ReportValue::ofNumber(e.buyPrice) },
                { QStringLiteral("Gain"), ReportValue::ofNumber(e.value - e.buyPrice) },
            } });

    for (const auto& [band, values] : bands)
        if (Status s = report.printBand(band, values); !s.ok())
            return s;
    return Status::success();
}

ReportRunResult runStatisticsReport(App& app, const CollectionFigures& figures)
{
    const ReportDef layout = statisticsReportLayout(QFileInfo(app.catalog.name()).fileName());
    return runBandReport(app, layout, [&](Report& report) { return printStatistics(report, figures, app.captions); });
}

} // namespace panelry
