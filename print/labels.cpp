// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/labels.h"

#include <array>

namespace panelry {

namespace {

using Id = LabelStockId;
constexpr auto Portrait = PageOrientation::Portrait;
constexpr auto Landscape = PageOrientation::Landscape;
// A width and height of -1 stand where other lines give a size, so such a rect fixes only where
// its text begins.
constexpr MilRect Natural(int x, int y)
{
    return { x, y, -1, -1 };
}

// Every stock declares a body of the whole sheet's width and 11 inches high; the
// engine cuts a body at the paper's bottom edge, so a row that would run off the
// sheet starts the next one instead.
const std::array<LabelStock, 7>& stocks()
{
    // The rows must stay in the order of the LabelStockId enumerators, because labelStock finds a
    // row by the number of its id and never compares the id field. How many labels a sheet holds
    // follows from the geometry: for Avery5160, three cells of 2802 make 8406, which fits the body
    // width of 8500. Ten rows of 1000 from an origin of 500 end at 10500, while an eleventh would
    // end at 11500, past an 11000 sheet, so a sheet takes 30 labels.
    static const std::array<LabelStock, 7> table { {
        { .id = Id::Avery5160, .procedure = QStringLiteral("Avery5160"), .originX = 150, .originY = 500,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 2802, .cellHeight = 1000,
            .offsetX = 0, .offsetY = 0, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = { 73, 135, 2458, 198 }, .chars = 45, .points = 9, .title = true },
                { .field = cf::Artist, .rect = { 73, 365, 2490, 198 }, .chars = 80, .points = 9, .title = false },
                { .field = cf::Location, .rect = { 73, 698, 2490, 198 }, .chars = 80, .points = 9, .title = false },
            } },
        { .id = Id::AudioCassette5198, .procedure = QStringLiteral("AudioCassette5198"), .originX = 500, .originY = 500,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 4000, .cellHeight = 1667,
            .offsetX = 0, .offsetY = 0, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = { 73, 135, 3323, 198 }, .chars = 45, .points = 9, .title = true },
                { .field = cf::Artist, .rect = { 73, 396, 3313, 198 }, .chars = 80, .points = 9, .title = false },
                { .field = cf::Location, .rect = { 73, 1354, 3302, 198 }, .chars = 80, .points = 9, .title = false },
            } },
        { .id = Id::BusinessCards5371, .procedure = QStringLiteral("BusinessCards5371"), .originX = 750, .originY = 500,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 3500, .cellHeight = 2000,
            .offsetX = 10, .offsetY = 10, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = { 219, 385, 3010, 198 }, .chars = 45, .points = 9, .title = true },
                { .field = cf::Artist, .rect = { 219, 760, 3052, 198 }, .chars = 80, .points = 9, .title = false },
                { .field = cf::Location, .rect = { 219, 1563, 3010, 198 }, .chars = 80, .points = 9, .title = false },
            } },
        { .id = Id::Diskette5196, .procedure = QStringLiteral("Diskette5196"), .originX = 130, .originY = 500,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 2750, .cellHeight = 3000,
            .offsetX = 10, .offsetY = 10, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = Natural(125, 896), .chars = 45, .points = 9, .title = true },
                { .field = cf::Artist, .rect = { 125, 1406, 2510, 198 }, .chars = 80, .points = 9, .title = false },
                { .field = cf::Location, .rect = { 125, 2458, 2500, 198 }, .chars = 80, .points = 9, .title = false },
            } },
        { .id = Id::NoteCard5315, .procedure = QStringLiteral("NoteCard5315"), .originX = 250, .originY = 250,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 5500, .cellHeight = 4250,
            .offsetX = 21, .offsetY = 0, .orientation = Landscape,
            .lines = {
                { .field = cf::Title, .rect = { 302, 302, 3708, 177 }, .chars = 45, .points = 10, .title = true },
                { .field = cf::Artist, .rect = { 302, 604, 4469, 208 }, .chars = 80, .points = 10, .title = false },
                { .field = cf::Location, .rect = { 302, 896, 4479, 208 }, .chars = 80, .points = 10, .title = false },
            } },
        { .id = Id::ReturnAddress5167, .procedure = QStringLiteral("ReturnAddress5167"), .originX = 280, .originY = 500,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 2063, .cellHeight = 500,
            .offsetX = 0, .offsetY = 0, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = { 73, 73, 1583, 177 }, .chars = 45, .points = 8, .title = true },
                { .field = cf::Artist, .rect = { 83, 281, 1573, 188 }, .chars = 80, .points = 8, .title = false },
            } },
        { .id = Id::FileFolder5066, .procedure = QStringLiteral("FileFolder5066"), .originX = 750, .originY = 670,
            .bodyWidth = 8500, .bodyHeight = 11000, .cellWidth = 4000, .cellHeight = 667,
            .offsetX = 0, .offsetY = 0, .orientation = Portrait,
            .lines = {
                { .field = cf::Title, .rect = { 198, 31, 2677, 177 }, .chars = 45, .points = 8, .title = true },
                { .field = cf::Artist, .rect = { 208, 188, 2667, 188 }, .chars = 80, .points = 8, .title = false },
                { .field = cf::Length, .rect = { 781, 344, 2083, 188 }, .chars = 25, .points = 8, .title = false, .align = ReportAlign::Right },
            } },
    } };
    // The table is a function-local static, built on the first call and kept until the program
    // ends, so references and spans into it stay valid for callers.
    return table;
}

} // namespace

std::span<const LabelStock> labelStocks()
{
    return stocks();
}

// The id is used as an index with no range check, so it must be one of the seven enumerators.
// Diskette5196, for example, has the value 3 and picks the fourth row.
const LabelStock& labelStock(LabelStockId id)
{
    return stocks()[size_t(id)];
}

// Turns one stock into a report with a single detail band the size of one cell. Tiling is left to
// the report engine, which repeats that band across the body, so nothing here counts rows or
// columns.
ReportDef labelLayout(const LabelStock& stock)
{
    ReportDef def;
    def.orientation = stock.orientation;
    def.body = { stock.originX, stock.originY, stock.bodyWidth, stock.bodyHeight };
    // The band's size is the label pitch, not the printed area. The offsets only shift the
    // contents inside the cell, and the line rects are measured within it.
    ReportBand label { stock.offsetX, stock.offsetY, stock.cellWidth, stock.cellHeight, {} };
    const Schema& schema = catalogSchema();
    for (const LabelLine& line : stock.lines) {
        // The title flag is passed twice, once for bold and once for italic, so the two styles go
        // together.
        const ReportFont font { QStringLiteral("Arial"), line.points, line.title, line.title, Qt::black };
        // The control is bound by the schema's field name, although the line holds a field number.
        // The picture caps the text: chars of 45 gives "s45".
        label.controls.push_back(reportField(line.rect, schema.fields[size_t(line.field)].name,
            QStringLiteral("s%1").arg(line.chars), font, line.align));
    }
    // This is the only detail band, so it has index 0, the number that the run's printRecord
    // prints.
    def.details.push_back(std::move(label));
    return def;
}

// Builds the whole run by value. The record callback captures nothing, so the run does not depend
// on the stock reference once this returns.
ReportRun labelRun(const LabelStock& stock)
{
    ReportRun run;
    run.layout = labelLayout(stock);
    // Reading by this key is what puts the labels in title order; there is no separate sort.
    run.key = ck::TitleKeyKey;
    // Only records whose Deleted field equals 0 pass, so deleted entries take up no cell.
    run.filter = { { cf::Deleted, Condition::Op::Equal, 0 } };
    run.printRecord
        = [](Report& report, const CatalogRecord& record) { return report.printBand(0, recordValues(record)); };
    return run;
}

// Looks the stock up, builds its run and passes back what runReport returns, so a caller that
// cares about the outcome should call this and not one of the commands below.
ReportRunResult runLabels(App& app, LabelStockId id)
{
    // A new Report per run: the first label always takes the first cell of a fresh sheet.
    return runReport(app, labelRun(labelStock(id)));
}

// Like the six commands after it, this only names its stock and drops the run's result.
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
// The only landscape stock; the orientation travels from the table through labelLayout to the
// report.
void NoteCard5315(App& app)
{
    runLabels(app, Id::NoteCard5315);
}
// This stock has two lines, title and artist, so its labels carry no location. labelLayout loops
// over whatever lines a stock has and needs no special case.
void ReturnAddress5167(App& app)
{
    runLabels(app, Id::ReturnAddress5167);
}
// The third line here is the length, right-aligned and cut at 25 characters, in place of the
// location.
void FileFolder5066(App& app)
{
    runLabels(app, Id::FileFolder5066);
}

} // namespace panelry
