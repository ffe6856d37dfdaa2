// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportlayout.h"

#include "values/picture.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace panelry {

namespace {

// Colour does not change a text's width.
bool sameMetrics(const ReportFont& a, const ReportFont& b)
{
    // The family is compared as spelled, so two names for the same typeface merely get a fitter
    // each.
    return a.points == b.points && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

int ceilMils(qreal value)
{
    // Rounds up so that text gets no less room than it needs. The small allowance absorbs
    // floating-point noise: 150.0000001 gives 150, not 151.
    return int(std::ceil(value - 1e-6));
}

QStringList paragraphsOf(QString text)
{
    // The pair must go first; replacing '\r' on its own before it would make two line ends of
    // every "\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    // Stored texts end in blanks and empty lines; they would only push the band down.
    while (!paragraphs.isEmpty() && paragraphs.last().trimmed().isEmpty())
        paragraphs.removeLast();
    return paragraphs;
}

} // namespace

ReportLayout::ReportLayout(const ReportDef& def, PictureFormatter format)
    : m_def(def)
    , m_format(format ? std::move(format) : PictureFormatter(displayPictureFormat))
{
    // Cuts the body at the sheet's bottom edge: a body at 2000 with height 8000 on a page 8500
    // high keeps 6500. The lower limit of 1 keeps the height positive when the body starts below
    // the sheet.
    m_bodyHeight = std::max(1, std::min(def.body.height, def.pageHeight() - def.body.y));
    // Gathers each name shown by a Total control once, because addTotals() adds a value for every
    // entry of the list and a repeated name would count twice. Names that no Total control uses
    // are not summed.
    const auto collect = [this](const ReportBand& band) {
        for (const ReportControl& c : band.controls)
            if (c.kind == ReportControlKind::Total && !m_totalNames.contains(c.value))
                m_totalNames << c.value;
    };
    collect(m_def.header);
    collect(m_def.footer);
    for (const ReportBand& band : m_def.details)
        collect(band);
}

TextFitter& ReportLayout::fitter(const ReportFont& font)
{
    for (FontFitter& known : m_fitters) {
        if (sameMetrics(known.font, font))
            return *known.fitter;
    }
    // The fitter lives on the heap behind its unique_ptr, so references handed out earlier stay
    // valid when the list grows.
    m_fitters.push_back({ font, std::make_unique<TextFitter>(reportQFont(font)) });
    return *m_fitters.back().fitter;
}

QStringList ReportLayout::wrap(const QString& text, const ReportFont& font, int width)
{
    QStringList lines;
    const QFont qfont = reportQFont(font);
    for (const QString& paragraph : paragraphsOf(text)) {
        // A blank line inside the text is kept as an empty string so that it still takes up
        // height: "a", blank, "b" gives three lines.
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, qfont);
        QTextOption option;
        // A word longer than the line is broken inside rather than left to stick out.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it must be set before the start
            // and length are read.
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Qt leaves the blanks at a break on the line they end; kept, they could shift centred
            // or right-aligned lines.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

QString ReportLayout::controlText(const ReportControl& c, const ReportValueSource& values) const
{
    switch (c.kind) {
    case ReportControlKind::Text:
        return c.text;
    case ReportControlKind::Field:
        return m_format(c.picture, values ? values(c.value) : ReportValue());
    case ReportControlKind::PageNumber:
        return m_format(c.picture, ReportValue::ofNumber(m_pageNumber));
    case ReportControlKind::Total:
        return m_format(c.picture, ReportValue::ofNumber(m_totals.value(c.value)));
    case ReportControlKind::TextBlock:
        return values ? values(c.value).text : QString();
    case ReportControlKind::Line:
    case ReportControlKind::Box:
        break;
    }
    return QString();
}

// Works out what a band draws, in the band's own coordinates, and how high it becomes. `edge` is
// where left-aligned text must end, measured from the same origin as band.x: the cell's width for
// a detail band, the right edge on the page for a header or footer.
ReportLayout::ComposedBand ReportLayout::compose(
    const ReportBand& band, int width, int edge, const ReportValueSource& values)
{
    struct Block {
        const ReportControl* control;
        QStringList lines;
        int lineHeight;
        int growth;
    };
    // Blocks are measured in a pass of their own, since the position of any control depends on how
    // far the blocks above it grow.
    std::vector<Block> blocks;
    for (const ReportControl& c : band.controls) {
        if (c.kind != ReportControlKind::TextBlock)
            continue;
        const QFontMetricsF& fm = fitter(c.font).metrics();
        const int lineHeight = ceilMils(fm.lineSpacing());
        const int blockWidth = c.rect.width > 0 ? c.rect.width : std::max(1, width - c.rect.x);
        QStringList lines = wrap(controlText(c, values), c.font, blockWidth);
        const int declared = c.rect.height >= 0 ? c.rect.height : lineHeight;
        // Five lines of 150 in a block declared 400 high give a growth of 350. Text that fits
        // gives 0, so a block never shrinks.
        const int growth = std::max(0, int(lines.size()) * lineHeight - declared);
        blocks.push_back({ &c, std::move(lines), lineHeight, growth });
    }
    // Everything that starts below a block's top moves down by what the block grew.
    const auto shiftAt = [&](int y, const ReportControl* self) {
        // Only blocks whose top is strictly higher count, so a caption level with a block stays
        // beside it. Growths add up: 100 and 200 above a control move it by 300.
        int shift = 0;
        for (const Block& b : blocks)
            if (b.control != self && b.control->rect.y < y)
                shift += b.growth;
        return shift;
    };

    ComposedBand result;
    result.width = width;
    result.height = band.height;
    for (const Block& b : blocks)
        result.height += b.growth;

    for (const ReportControl& c : band.controls) {
        const int x = band.x + c.rect.x;
        const int y = band.y + c.rect.y + shiftAt(c.rect.y, &c);
        DrawOp op;
        op.pen = c.pen;
        op.fill = c.fill;
        op.penWidth = c.penWidth;
        op.font = c.font;
        op.align = c.align;
        switch (c.kind) {
        case ReportControlKind::Line: {
            op.kind = DrawOpKind::Line;
            op.rect = QRect(x, y, c.rect.width, std::max(0, c.rect.height));
            // The piece takes in the pen's thickness on both sides, 5 each for a pen of 10, so
            // that a page cut does not run through the stroke.
            const int half = (c.penWidth + 1) / 2;
            result.pieces.push_back({ y - half, y + op.rect.height() + half, op });
            break;
        }
        case ReportControlKind::Box:
            op.kind = DrawOpKind::Box;
            op.rect = QRect(x, y, std::max(0, c.rect.width), std::max(0, c.rect.height));
            result.pieces.push_back({ y, y + op.rect.height(), op });
            break;
        case ReportControlKind::TextBlock: {
            const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.control == &c; });
            const int blockWidth = c.rect.width > 0 ? c.rect.width : std::max(1, width - c.rect.x);
            for (int i = 0; i < it->lines.size(); ++i) {
                op.kind = DrawOpKind::Text;
                op.text = it->lines[i];
                // Each line becomes a piece of its own, which is what lets placeSplit() cut
                // between lines. An empty line makes no piece, but its index still keeps its
                // height free.
                const int top = y + i * it->lineHeight;
                op.rect = QRect(x, top, blockWidth, it->lineHeight);
                if (!op.text.isEmpty())
                    result.pieces.push_back({ top, top + it->lineHeight, op });
                result.splittable = true;
            }
            break;
        }
        default: {
            TextFitter& fit = fitter(c.font);
            const QFontMetricsF& fm = fit.metrics();
            QString text = controlText(c, values);
            // Text that starts at its box's left ends at the band's right edge at
            // the latest: that is where a label ends, and beyond it stands the next
            // label or the sheet's edge. (A centred or right-aligned box keeps its
            // declared width, which places its text.)
            const int natural = c.rect.width >= 0 ? c.rect.width : ceilMils(fm.horizontalAdvance(text));
            const bool fromLeft = c.align == ReportAlign::Left || c.rect.width < 0;
            // With the edge at 3000, a box 800 wide at x 2500 is left 500. A box starting beyond
            // the edge gets 0.
            const int w = fromLeft ? std::min(natural, std::max(0, edge - x)) : natural;
            const int h = c.rect.height >= 0 ? c.rect.height : ceilMils(fm.height());
            // A text wider than its box is cut at the box's edge, not printed over its neighbour.
            if (c.rect.width >= 0 || w < natural)
                text = fit.cut(text, w);
            if (text.isEmpty())
                break;
            op.kind = DrawOpKind::Text;
            op.text = text;
            op.rect = QRect(x, y, w, h);
            result.pieces.push_back({ y, y + h, op });
            break;
        }
        }
    }
    // Sorting by top puts the topmost piece first, which placeSplit() counts on. Stable, so that
    // pieces with the same top keep the definition's order and a box listed before its text is
    // still drawn under it.
    std::stable_sort(
        result.pieces.begin(), result.pieces.end(), [](const Piece& a, const Piece& b) { return a.top < b.top; });
    return result;
}

void ReportLayout::startPage()
{
    PageImage page;
    // Counted up before the header and footer are composed, because their page number controls
    // read it.
    page.number = ++m_pageNumber;
    page.width = m_def.pageWidth();
    page.height = m_def.pageHeight();
    m_page = std::move(page);
    m_pageHasBands = false;
    m_rowTop = m_rowX = m_rowHeight = 0;
    if (m_def.hasHeader)
        putStatic(m_def.header, m_headerOps);
    if (m_def.hasFooter)
        putStatic(m_def.footer, m_footerOps);
}

// The positions of headers and footers are already page positions, so their operations go onto the
// page unmoved; detail bands go through put(), which adds the body's corner.
void ReportLayout::putStatic(const ReportBand& band, std::optional<std::vector<DrawOp>>& cached)
{
    if (cached) {
        m_page->ops.insert(m_page->ops.end(), cached->begin(), cached->end());
        return;
    }
    const ReportValues& values = m_pageValues;
    const ReportValueSource source = [&values](const QString& name) { return values.value(name); };
    const int width = band.width > 0 ? band.width : m_def.body.width;
    const ComposedBand composed = compose(band, width, band.x + width, source);
    std::vector<DrawOp> ops;
    for (const Piece& piece : composed.pieces)
        ops.push_back(piece.op);
    m_page->ops.insert(m_page->ops.end(), ops.begin(), ops.end());
    // A band without page numbers or totals looks the same on every page.
    const bool samePerPage = std::none_of(band.controls.begin(), band.controls.end(), [](const ReportControl& c) {
        return c.kind == ReportControlKind::PageNumber || c.kind == ReportControlKind::Total;
    });
    if (samePerPage)
        cached = std::move(ops);
}

// `fromBandY` is the band coordinate that lands at `y`: 0 for a whole band, the cut for the rest
// of a split one. With the body at 2000, y 0 and fromBandY 6000, a piece at 6150 is drawn at 2150.
void ReportLayout::put(const std::vector<Piece>& pieces, int x, int y, int fromBandY)
{
    const QPoint offset(m_def.body.x + x, m_def.body.y + y - fromBandY);
    for (const Piece& piece : pieces) {
        DrawOp op = piece.op;
        op.rect.translate(offset);
        m_page->ops.push_back(std::move(op));
    }
    // Set even when there are no pieces, so a blank label still counts as printed.
    m_pageHasBands = true;
}

void ReportLayout::addTotals(const ReportValueSource& values)
{
    if (!values)
        return;
    for (const QString& name : std::as_const(m_totalNames)) {
        // This asks the source again, apart from the controls, so the source must give the same
        // answer each time during one band.
        const ReportValue v = values(name);
        if (v.isNumber)
            m_totals[name] += v.number;
    }
}

bool ReportLayout::place(int bandIndex, const ReportValueSource& values)
{
    if (bandIndex < 0 || bandIndex >= int(m_def.details.size()))
        return false;
    // Pages are begun only when a band arrives, so a report without bands has none.
    if (!m_page)
        startPage();
    const ReportBand& band = m_def.details[size_t(bandIndex)];
    const int bodyWidth = m_def.body.width;
    // A detail band's declared offset moves what it holds within its cell; the
    // cell, the label on a sheet of labels, ends where the next one starts.
    const int cell = band.width > 0 ? band.width : bodyWidth;
    // Composed before addTotals(), so a Total inside a detail band leaves out its own band: with
    // amounts 100 and 250 the second band shows 100.
    const ComposedBand composed = compose(band, cell, cell, values);
    addTotals(values);
    const int w = composed.width, h = composed.height;

    // Tries the place to the right of the previous band. In a body 6000 wide, cells of 2000 go to
    // 0, 2000 and 4000; the fourth would end at 8000 and starts a new row.
    if (m_rowX > 0 && m_rowX + w <= bodyWidth && m_rowTop + h <= m_bodyHeight) {
        put(composed.pieces, m_rowX, m_rowTop);
        m_rowX += w;
        m_rowHeight = std::max(m_rowHeight, h);
        return true;
    }
    const int y = m_rowTop + m_rowHeight;
    if (y + h <= m_bodyHeight) {
        put(composed.pieces, 0, y);
        m_rowTop = y;
        m_rowX = w;
        m_rowHeight = h;
        return true;
    }
    // Only a band that no single page could hold is split; a shorter one moves whole to the next
    // page.
    if (composed.splittable && h > m_bodyHeight) {
        placeSplit(composed, y);
        return true;
    }
    // A page still without bands offers all the room there is, so starting another would gain
    // nothing.
    if (m_pageHasBands) {
        finishPage();
        startPage();
    }
    // A band that is too high but cannot be split also ends up here, whole, at the top of its
    // page.
    put(composed.pieces, 0, 0);
    m_rowTop = 0;
    m_rowX = w;
    m_rowHeight = h;
    return true;
}

// A band taller than a whole body: starts where the body's free space begins
// and continues at the top of the following pages, cut only between pieces.
void ReportLayout::placeSplit(const ComposedBand& band, int pageY)
{
    std::vector<Piece> rest = band.pieces;
    int base = 0; // band coordinate that lands at pageY
    for (;;) {
        const int room = m_bodyHeight - pageY;
        int lowest = base;
        for (const Piece& p : rest)
            lowest = std::max(lowest, p.bottom);
        // Measures down to the lowest remaining piece, so blank space at the band's end does not
        // force another page.
        if (lowest - base <= room) {
            put(rest, 0, pageY, base);
            m_rowTop = pageY;
            m_rowX = band.width;
            // Limited to the room left, so the row does not reach past the body; the next band
            // then finds the page full and starts a new one.
            m_rowHeight = std::min(room, band.height - base);
            return;
        }
        // Starts at the body's bottom and moves up to the top of any piece it would cross. That
        // can bring it across another piece, so the search repeats until nothing moves. With lines
        // of 150 and room for 1000, the cut goes from 1000 to 900.
        int cut = base + room;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Piece& p : rest)
                if (p.top < cut && p.bottom > cut) {
                    cut = p.top;
                    moved = true;
                }
        }
        // Nothing fits in the space left. A used page is exchanged for a fresh one with the full
        // height; startPage() clears m_pageHasBands, so the next round cannot take this branch
        // again and the loop ends.
        if (cut <= base) {
            if (m_pageHasBands) {
                finishPage();
                startPage();
                pageY = 0;
                continue;
            }
            // Not even one piece fits a whole body: print the first alone rather than lose it.
            cut = std::max(rest.front().bottom, rest.front().top + 1);
        }
        // The stable partition keeps both parts in order from the top, so rest.front() remains the
        // topmost piece.
        const auto split
            = std::stable_partition(rest.begin(), rest.end(), [cut](const Piece& p) { return p.top < cut; });
        put(std::vector<Piece>(rest.begin(), split), 0, pageY, base);
        rest.erase(rest.begin(), split);
        finishPage();
        startPage();
        pageY = 0;
        base = cut;
        if (rest.empty()) {
            m_rowHeight = 0;
            return;
        }
    }
}

void ReportLayout::finishPage()
{
    if (m_page && m_pageHasBands)
        m_finished.push_back(std::move(*m_page));
    else if (m_page)
        --m_pageNumber; // a page without bands is never shown: its number is used again
    // Leaves no current page, so the next place() begins one and a second finishPage() does
    // nothing.
    m_page.reset();
    m_pageHasBands = false;
}

std::vector<PageImage> ReportLayout::takeFinished()
{
    // The swap leaves m_finished empty, so each finished page is handed out once.
    std::vector<PageImage> pages;
    pages.swap(m_finished);
    return pages;
}

} // namespace panelry
