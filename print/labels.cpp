// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/labels.h"

#include <array>

namespace panelry {

namespace {

using Id = LabelStockId;
constexpr auto Portrait = PageOrientation::Portrait;
constexpr auto Landscape = PageOrientation::Landscape;
// Gives only a position: the -1 width and height travel unchanged through labelLayout into
// reportField. The Diskette5196 title is the one line placed this way.
constexpr MilRect Natural(int x, int y)
{
    return { x, y, -1, -1 };
}

// Every stock declares a body of the whole sheet's width and 11 inches high; the
// engine cuts a body at the paper's bottom edge, so a row that would run off the
// sheet starts the next one instead.
const std::array<LabelStock, 7>& stocks()
{
    // The entries must stand in the order of the LabelStockId enumerators, because labelStock uses
    // the id as the index. Numbers are thousandths of an inch, in the order origin, body, cell,
    // offset. On Avery5160 three cells of 2802 take 8406 of the body's 8500, so a fourth doesn't
    // fit.
    static const std::array<LabelStock, 7> table { {
        { Id::Avery5160, QStringLiteral("Avery5160"), 150, 500, 8500, 11000, 2802, 1000, 0, 0, Portrait,
            { { cf::Title, { 73, 135, 2458, 198 }, 45, 9, true }, { cf::Artist, { 73, 365, 2490, 198 }, 80, 9, false },
                { cf::Location, { 73, 698, 2490, 198 }, 80, 9, false } } },
        { Id::AudioCassette5198, QStringLiteral("AudioCassette5198"), 500, 500, 8500, 11000, 4000, 1667, 0, 0, Portrait,
            { { cf::Title, { 73, 135, 3323, 198 }, 45, 9, true }, { cf::Artist, { 73, 396, 3313, 198 }, 80, 9, false },
                { cf::Location, { 73, 1354, 3302, 198 }, 80, 9, false } } },
        { Id::BusinessCards5371, QStringLiteral("BusinessCards5371"), 750, 500, 8500, 11000, 3500, 2000, 10, 10,
            Portrait,
            { { cf::Title, { 219, 385, 3010, 198 }, 45, 9, true },
                { cf::Artist, { 219, 760, 3052, 198 }, 80, 9, false },
                { cf::Location, { 219, 1563, 3010, 198 }, 80, 9, false } } },
        { Id::Diskette5196, QStringLiteral("Diskette5196"), 130, 500, 8500, 11000, 2750, 3000, 10, 10, Portrait,
            { { cf::Title, Natural(125, 896), 45, 9, true }, { cf::Artist, { 125, 1406, 2510, 198 }, 80, 9, false },
                { cf::Location, { 125, 2458, 2500, 198 }, 80, 9, false } } },
        { Id::NoteCard5315, QStringLiteral("NoteCard5315"), 250, 250, 8500, 11000, 5500, 4250, 21, 0, Landscape,
            { { cf::Title, { 302, 302, 3708, 177 }, 45, 10, true },
                { cf::Artist, { 302, 604, 4469, 208 }, 80, 10, false },
                { cf::Location, { 302, 896, 4479, 208 }, 80, 10, false } } },
        { Id::ReturnAddress5167, QStringLiteral("ReturnAddress5167"), 280, 500, 8500, 11000, 2063, 500, 0, 0, Portrait,
            { { cf::Title, { 73, 73, 1583, 177 }, 45, 8, true },
                { cf::Artist, { 83, 281, 1573, 188 }, 80, 8, false } } },
        { Id::FileFolder5066, QStringLiteral("FileFolder5066"), 750, 670, 8500, 11000, 4000, 667, 0, 0, Portrait,
            { { cf::Title, { 198, 31, 2677, 177 }, 45, 8, true }, { cf::Artist, { 208, 188, 2667, 188 }, 80, 8, false },
                { cf::Length, { 781, 344, 2083, 188 }, 25, 8, false, ReportAlign::Right } } },
    } };
    return table;
}

} // namespace

// The span points into a static table, so it stays valid for the rest of the run.
std::span<const LabelStock> labelStocks()
{
    return stocks();
}

// The id's numeric value is the index, with no range check: Avery5160 is 0 and FileFolder5066 is
// 6. A new stock needs its enumerator and its table entry at the same position.
const LabelStock& labelStock(LabelStockId id)
{
    return stocks()[size_t(id)];
}

// Turns a stock's geometry into a report with a single detail band the size of one cell. Printing
// that band once per entry is what fills the sheet.
ReportDef labelLayout(const LabelStock& stock)
{
    ReportDef def;
    def.orientation = stock.orientation;
    def.body = { stock.originX, stock.originY, stock.bodyWidth, stock.bodyHeight };
    // The band is as large as the whole label pitch, so neighbouring cells touch; the offsets move
    // only the contents inside it.
    ReportBand label { stock.offsetX, stock.offsetY, stock.cellWidth, stock.cellHeight, {} };
    const Schema& schema = catalogSchema();
    for (const LabelLine& line : stock.lines) {
        // The title flag is passed twice, once for bold and once for italic.
        const ReportFont font { QStringLiteral("Arial"), line.points, line.title, line.title, Qt::black };
        // The cf:: number indexes the schema's fields to get the name, and the character limit
        // becomes the picture: 45 gives "s45".
        label.controls.push_back(reportField(line.rect, schema.fields[size_t(line.field)].name,
            QStringLiteral("s%1").arg(line.chars), font, line.align));
    }
    def.details.push_back(std::move(label));
    return def;
}

ReportRun labelRun(const LabelStock& stock)
{
    ReportRun run;
    run.layout = labelLayout(stock);
    // The key puts the labels in title order; the filter below keeps only entries whose Deleted
    // field is 0.
    run.key = ck::TitleKeyKey;
    run.filter = { { cf::Deleted, Condition::Op::Equal, 0 } };
    // Band 0 is the only one labelLayout adds. The lambda captures nothing, so the run doesn't
    // depend on the stock once it is built.
    run.printRecord
        = [](Report& report, const CatalogRecord& record) { return report.printBand(0, recordValues(record)); };
    return run;
}

ReportRunResult runLabels(App& app, LabelStockId id)
{
    // A new Report per run: the first label always takes the first cell of a fresh sheet.
    return runReport(app, labelRun(labelStock(id)));
}

// Like the six functions after it, this drops the result of runLabels, so the menu learns nothing
// of how the run ended.
void Avery5160(App& app)
{
    runLabels(app, Id::Avery5160);
}
void AudioCassette5198(App& app)
{
    runLabels(app, Id::AudioCassette5198);
}
void BusinessCards5371(App& app)
{
    runLabels(app, Id::BusinessCards5371);
}
void Diskette5196(App& app)
{
    runLabels(app, Id::Diskette5196);
}
void NoteCard5315(App& app)
{
    runLabels(app, Id::NoteCard5315);
}
void ReturnAddress5167(App& app)
{
    runLabels(app, Id::ReturnAddress5167);
}
void FileFolder5066(App& app)
{
    runLabels(app, Id::FileFolder5066);
}

} // namespace panelry
