// SPDX-License-Identifier: GPL-3.0-or-later
// Every sorted report and the custom report printed to PDF from two entries and
// read back, control by control, against the layout typed in
// reportlayout_expected.h: where each text stands, what it says (cut by its
// picture and its box), its font, size and colour, and every line and box. A
// difference names the report, the band, the control and the number.
#include "print/customreport.h"
#include "print/sortedreports.h"

#include "pdftrace.h"
#include "reportlayout_expected.h"
#include "test_reportrun_support.h"

#include "catalog/captions.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QLineF>
#include <QTest>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace panelry::test {
namespace {

using namespace layout;

// Positions agree to a hundredth of an inch. The PDF holds the page in mils
// exactly; what moves a correct text's measured corner is the font: its top is
// the baseline less Arial's ascent, and sizes are set in whole mils, which
// comes to 2 mils at most. A control moved by 0.01 inch or more is caught.
constexpr double PositionTolerance = 10;
// Sizes agree to half a point: a size is set in whole mils (16 pt prints as
// 222 mils, 15.98 pt), and the next size a layout could name is a point away.
constexpr double SizeTolerancePoints = 0.5;
// Arial's ascent and descent (hhea 1854 and 434 of 2048 units per em): a
// top-aligned text's baseline stands an ascent below its box's top.
constexpr double ArialAscent = 1854.0 / 2048.0, ArialDescent = 434.0 / 2048.0;
// Arial's advance of the two letters the fixture's values are made of, in em.
constexpr double AdvanceM = 0.833, AdvanceMBold = 0.889, AdvanceL = 0.222, AdvanceLBold = 0.278;
// Arial prints as a face with its metrics where Arial itself is not installed.
const QStringList ArialFaces { "Arial", "ArialMT", "LiberationSans", "Arimo" };

constexpr int Entries = 2;

double milsPerEm(const Font& font)
{
    return font.points * 1000.0 / 72.0;
}

QString fieldName(int field)
{
    return catalogSchema().fields[size_t(field)].name;
}

int pictureLength(const QString& picture)
{
    return picture.startsWith(QLatin1Char('s')) ? picture.mid(1).toInt() : -1;
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// "N$9.2B": a currency sign, thousands grouped, two decimals; blank for zero.
QString amountText(qint64 hundredths)
{
    if (hundredths == 0)
        return {};
    QString whole = QString::number(hundredths / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return QStringLiteral("$%1.%2").arg(whole).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// "D2": month/day/year of a day number that counts 28 December 1800 as day 0.
QString dateText(qint64 day)
{
    return QDate(1800, 12, 28).addDays(day).toString(QStringLiteral("MM/dd/yyyy"));
}

// Captions as wide as their slots allow (9 characters, 15 for slot 10), of wide
// letters, so a heading box narrower than the caption cuts it where its width
// says. The first three letters name the slot.
QString captionFor(int slot)
{
    const int width = slot == 10 ? 15 : 9;
    return QStringLiteral("K") + QChar(u'a' + slot - 1) + QString(width - 2, QLatin1Char('m'));
}

// The fixture's two entries print every field with values of their own. The
// first entry's texts are made to end past their box in narrow letters, so the
// cut shows the box's width; the second's, of narrow letters only, reach past
// their picture, so what is kept shows the picture's length.
class EntryValues {
public:
    EntryValues(const ReportLayout& layout, int entry)
        : m_entry(entry)
    {
        for (const Band& band : layout.perEntry) {
            for (const TextItem& item : band.texts) {
                if (item.shows == Shows::Field || item.shows == Shows::Block)
                    addValue(item);
            }
        }
        // No report prints GivenTo, and only the purchase-date report LentTo: both
        // are filled, so that one printed where it does not belong shows.
        for (int field : { int(cf::GivenTo), int(cf::LentTo) })
            if (!m_values.count(field))
                m_values[field] = tag(field) + QStringLiteral("unprinted");
    }

    Entry entry() const
    {
        Entry e;
        for (const auto& [field, value] : m_values)
            e.more.push_back({ field, value });
        return e;
    }

    QVariant value(int field) const
    {
        const auto it = m_values.find(field);
        return it == m_values.end() ? QVariant() : it->second;
    }

private:
    QString tag(int field) const { return QStringLiteral("%1%2").arg(m_entry == 0 ? 'F' : 'Z').arg(field + 10); }

    void addValue(const TextItem& item)
    {
        const int f = item.field;
        if (f == cf::Value)
            m_values[f] = m_entry == 0 ? 4321 : 987654;
        else if (f == cf::BuyPrice)
            m_values[f] = m_entry == 0 ? 1234 : 1;
        else if (f == cf::LendDate)
            m_values[f] = m_entry == 0 ? 63000 : 70000;
        else if (item.shows == Shows::Block)
            m_values[f] = blockText(f);
        else
            m_values[f] = fieldText(item);
    }

    QString blockText(int field) const
    {
        if (m_entry != 0)
            return tag(field) + QStringLiteral(" ends here");
        // Many short words: the lines break within a word's width of the edge.
        const QString word = field == cf::Songs ? QStringLiteral(" ll") : QStringLiteral(" ii");
        return tag(field) + word.repeated(180);
    }

    QString fieldText(const TextItem& item) const
    {
        const int limit = std::min(pictureLength(item.picture), catalogSchema().fields[size_t(item.field)].width);
        const QString start = tag(item.field);
        const int rest = std::max(0, std::min(limit + 3, catalogSchema().fields[size_t(item.field)].width)
                - int(start.size()));
        if (m_entry != 0 || item.at.w == Default)
            return start + QString(rest, QLatin1Char('l'));
        // Wide letters to some 0.15 inch short of the box's edge, narrow ones past it.
        const double em = milsPerEm(item.font);
        const double wide = (item.font.bold ? AdvanceMBold : AdvanceM) * em;
        const int m = std::clamp(int((item.at.w - 150 - 0.6 * em * start.size()) / wide), 0, rest);
        return start + QString(m, QLatin1Char('m')) + QString(rest - m, QLatin1Char('l'));
    }

    int m_entry;
    std::map<int, QVariant> m_values;
};

struct Place {
    QString report, band;
    int entry = -1; // -1: a page band
    double x = 0, top = 0; // the band's corner on the page
    int page = 1;
};

// Checks one printed report against its layout and says where they differ.
class LayoutCheck {
public:
    LayoutCheck(const ReportLayout& layout, const PdfTrace& trace, const App& app,
        const std::vector<EntryValues>& entries)
        : m_layout(layout)
        , m_trace(trace)
        , m_app(app)
        , m_entries(entries)
        , m_textUsed(trace.texts.size())
        , m_pathUsed(trace.paths.size())
    {
    }

    void run()
    {
        const ReportLayout& r = m_layout;
        for (int page = 1; page <= m_trace.pages; ++page) {
            checkBand(r.header, { r.procedure, r.header.name, -1, double(r.headerX), double(r.headerY), page });
            checkBand(r.footer, { r.procedure, r.footer.name, -1, double(r.footerX), double(r.footerY), page });
        }
        // Bands follow each other down the body; one that does not fit starts the next page.
        std::optional<double> top = r.bodyY;
        double lastTop = r.bodyY;
        int page = 1;
        const auto walk = [&](const std::vector<Band>& bands, int entry) {
            for (const Band& band : bands) {
                if (top && band.height != Grows && *top + band.height > r.bodyY + r.bodyHeight) {
                    ++page;
                    top = lastTop = r.bodyY;
                }
                Place at { r.procedure, band.name, entry, double(r.bodyX), top.value_or(0), page };
                if (!top && !inferTop(band, at, lastTop))
                    return false;
                checkBand(band, at);
                page = at.page;
                lastTop = at.top;
                top = band.height == Grows ? std::nullopt : std::optional<double>(at.top + band.height);
            }
            return true;
        };
        for (int entry = 0; entry < Entries; ++entry)
            if (!walk(r.perEntry, entry))
                return;
        if (!walk(r.atEnd, -1))
            return;
        reportLeftOvers();
    }

private:
    static std::string where(const Place& at, const QString& control)
    {
        QString band = at.band;
        if (at.entry >= 0)
            band += QStringLiteral(" of entry %1").arg(at.entry + 1);
        return QStringLiteral("%1, %2, %3").arg(at.report, band, control).toStdString();
    }

    static QString describe(const TextItem& item)
    {
        QString what;
        switch (item.shows) {
        case Shows::Text: what = QStringLiteral("text \"%1\"").arg(item.text); break;
        case Shows::Caption: what = QStringLiteral("caption %1").arg(item.slot); break;
        case Shows::Field: what = QStringLiteral("field %1").arg(fieldName(item.field)); break;
        case Shows::PageNumber: what = QStringLiteral("page number"); break;
        case Shows::Total: what = QStringLiteral("total of %1").arg(fieldName(item.field)); break;
        case Shows::Block: what = QStringLiteral("text block %1").arg(fieldName(item.field)); break;
        }
        return QStringLiteral("%1 at (%2, %3)").arg(what).arg(item.at.x).arg(item.at.y);
    }

    // What the control should show, before its box may cut it.
    QString shown(const TextItem& item, int entry) const
    {
        const auto cutByPicture = [&](QString text) {
            const int n = pictureLength(item.picture);
            return withoutTrailingBlanks(n >= 0 ? text.left(n) : text);
        };
        switch (item.shows) {
        case Shows::Text: return item.text;
        case Shows::Caption: return cutByPicture(m_app.captions.field[size_t(item.slot)]);
        case Shows::PageNumber: return QString::number(m_page);
        case Shows::Total: {
            qint64 sum = 0;
            for (const EntryValues& e : m_entries)
                sum += e.value(item.field).toLongLong();
            return amountText(sum);
        }
        case Shows::Field:
        case Shows::Block: break;
        }
        const QVariant value = m_entries[size_t(entry)].value(item.field);
        if (item.picture == QLatin1String("N$9.2B"))
            return amountText(value.toLongLong());
        if (item.picture == QLatin1String("D2"))
            return dateText(value.toLongLong());
        return cutByPicture(value.toString());
    }

    // Texts that may be cut by their box are known by their first three letters.
    static bool mayBeCut(const TextItem& item)
    {
        return item.shows == Shows::Caption || (item.shows == Shows::Field && pictureLength(item.picture) > 0);
    }

    static bool matches(const PdfText& t, const TextItem& item, const QString& expected, int page)
    {
        if (t.page != page)
            return false;
        if (item.shows == Shows::Block)
            return t.text.startsWith(expected.section(QLatin1Char(' '), 0, 0));
        if (mayBeCut(item))
            return !t.text.isEmpty() && t.text.left(3) == expected.left(3) && expected.startsWith(t.text);
        return t.text == expected;
    }

    static double topOf(const PdfText& t) { return t.baseline - ArialAscent * t.size; }
    static double bottomOf(const PdfText& t) { return t.baseline + ArialDescent * t.size; }

    static double anchorX(const TextItem& item, double left, double right)
    {
        if (item.align == Align::Left)
            return left;
        return item.align == Align::Right ? right : (left + right) / 2;
    }

    // Where the text's anchor belongs. A box of default size is as wide as its
    // text, so its alignment shows only once the band's edge has cut it.
    double expectedAnchorX(const TextItem& item, const Place& at, const PdfText* printed = nullptr,
        const QString& expected = {}) const
    {
        const double x = at.x + item.at.x;
        if (item.align == Align::Left)
            return x;
        if (item.at.w == Default) {
            const bool cut = printed && printed->text != expected;
            if (!cut)
                return printed ? x + (item.align == Align::Right ? 1 : 0.5) * (printed->right - printed->left) : x;
            return item.align == Align::Right ? at.x + m_layout.bandWidth : (x + at.x + m_layout.bandWidth) / 2;
        }
        return item.align == Align::Right ? x + item.at.w : x + item.at.w / 2.0;
    }

    // The printed text nearest where `item` belongs.
    std::optional<size_t> find(const TextItem& item, const Place& at, const QString& expected) const
    {
        std::optional<size_t> best;
        double bestDistance = 0;
        for (size_t i = 0; i < m_trace.texts.size(); ++i) {
            const PdfText& t = m_trace.texts[i];
            if (!matches(t, item, expected, at.page))
                continue;
            const double d = std::abs(anchorX(item, t.left, t.right) - expectedAnchorX(item, at, &t, expected))
                + std::abs(topOf(t) - (at.top + item.at.y)) + (m_textUsed[i] ? 1e6 : 0);
            if (!best || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }

    // A band below a growing one starts where its first control is found.
    bool inferTop(const Band& band, Place& at, double after)
    {
        if (inferTopOnPage(band, at, after))
            return true;
        if (at.page < m_trace.pages) {
            ++at.page;
            if (inferTopOnPage(band, at, m_layout.bodyY - PositionTolerance))
                return true;
        }
        ADD_FAILURE() << where(at, QStringLiteral("the band")) << ": not found below y " << after;
        return false;
    }

    bool inferTopOnPage(const Band& band, Place& at, double after)
    {
        if (!band.texts.empty()) {
            const TextItem& first = band.texts.front();
            const QString expected = shown(first, std::max(at.entry, 0));
            std::optional<double> found;
            for (size_t i = 0; i < m_trace.texts.size(); ++i) {
                const PdfText& t = m_trace.texts[i];
                if (!m_textUsed[i] && matches(t, first, expected, at.page) && topOf(t) > after
                    && (!found || topOf(t) < *found))
                    found = topOf(t);
            }
            if (found) {
                at.top = *found - first.at.y;
                return true;
            }
        } else if (!band.lines.empty()) {
            std::optional<double> found;
            for (size_t i = 0; i < m_trace.paths.size(); ++i) {
                const PdfPath& p = m_trace.paths[i];
                if (!m_pathUsed[i] && p.page == at.page && p.stroked && p.points.size() == 2 && p.points[0].y() > after
                    && (!found || p.points[0].y() < *found))
                    found = p.points[0].y();
            }
            if (found) {
                at.top = *found - band.lines.front().y;
                return true;
            }
        }
        return false;
    }

    void checkBand(const Band& band, const Place& at)
    {
        m_page = at.page;
        for (const TextItem& item : band.texts)
            checkText(item, at);
        for (const LineItem& line : band.lines)
            checkLine(line, at);
        for (const BoxItem& box : band.boxes)
            checkBox(box, at);
    }

    void differs(const Place& at, const TextItem& item, const char* what, double expected, double found)
    {
        ADD_FAILURE() << where(at, describe(item)) << ": " << what << " expected " << expected << " found " << found;
    }

    void checkFont(const TextItem& item, const Place& at, const PdfText& t)
    {
        const QString face = t.font.section(QLatin1Char('-'), 0, 0);
        const QString style = t.font.section(QLatin1Char('-'), 1);
        if (!ArialFaces.contains(face))
            ADD_FAILURE() << where(at, describe(item)) << ": font expected Arial found " << t.font.toStdString();
        const bool bold = style.contains(QLatin1String("Bold"));
        const bool italic = style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique"));
        if (bold != item.font.bold)
            differs(at, item, "bold", item.font.bold, bold);
        if (italic != item.font.italic)
            differs(at, item, "italic", item.font.italic, italic);
        const double points = t.size * 72.0 / 1000.0;
        if (std::abs(points - item.font.points) > SizeTolerancePoints)
            differs(at, item, "font size (pt)", item.font.points, points);
        const QColor want = item.font.color;
        if (std::abs(t.color.red() - want.red()) > 2 || std::abs(t.color.green() - want.green()) > 2
            || std::abs(t.color.blue() - want.blue()) > 2)
            ADD_FAILURE() << where(at, describe(item)) << ": colour expected " << want.name().toStdString()
                          << " found " << t.color.name().toStdString();
    }

    void checkPlace(const TextItem& item, const Place& at, const PdfText& t, const QString& expected)
    {
        const double top = topOf(t), wantTop = at.top + item.at.y;
        if (item.movesDownWithBlock ? top < wantTop - PositionTolerance : std::abs(top - wantTop) > PositionTolerance)
            differs(at, item, "y", item.at.y, top - at.top);
        const double x = anchorX(item, t.left, t.right), wantX = expectedAnchorX(item, at, &t, expected);
        if (item.heldWhole) {
            // Ends at its box's right edge or further right, within the band.
            const double from = at.x + item.at.x + std::max(item.at.w, 0);
            if (t.right < from - PositionTolerance || t.right > at.x + m_layout.bandWidth + PositionTolerance)
                differs(at, item, "right edge", from - at.x, t.right - at.x);
            return;
        }
        if (std::abs(x - wantX) > PositionTolerance) {
            const char* edge = item.align == Align::Left
                ? "x"
                : (item.align == Align::Right ? "right edge" : "centre");
            differs(at, item, edge, wantX - at.x, x - at.x);
        }
    }

    // A box that starts at its left reaches the band's right edge at the latest:
    // three boxes of the layouts run past it, and nothing prints beyond the band.
    int usableWidth(const TextItem& item) const
    {
        if (item.at.w == Default)
            return m_layout.bandWidth - item.at.x;
        if (item.heldWhole)
            return Default;
        return item.align == Align::Left ? std::min(item.at.w, m_layout.bandWidth - item.at.x) : item.at.w;
    }

    // Within its box, and cut only where the next letter would not have fitted.
    void checkWidth(const TextItem& item, const Place& at, const PdfText& t, const QString& expected)
    {
        const double printed = t.right - t.left;
        const int width = usableWidth(item);
        if (width != Default && printed > width + PositionTolerance)
            differs(at, item, "width (text runs past its box)", width, printed);
        if (t.text == expected)
            return;
        if (width == Default) {
            ADD_FAILURE() << where(at, describe(item)) << ": text expected \"" << expected.toStdString()
                          << "\" found \"" << t.text.toStdString() << "\"";
            return;
        }
        const QChar next = expected.at(t.text.size());
        const double em = next == QLatin1Char('m') ? (item.font.bold ? AdvanceMBold : AdvanceM)
                                                   : (item.font.bold ? AdvanceLBold : AdvanceL);
        if (printed + em * t.size < width - PositionTolerance)
            ADD_FAILURE() << where(at, describe(item)) << ": cut after " << t.text.size() << " of "
                          << expected.size() << " characters at " << printed << " mils, but its width is " << width
                          << " (expected \"" << expected.toStdString() << "\")";
    }

    void checkText(const TextItem& item, const Place& at)
    {
        const QString expected = shown(item, std::max(at.entry, 0));
        const std::optional<size_t> i = find(item, at, expected);
        if (!i) {
            ADD_FAILURE() << where(at, describe(item)) << ": not printed (expected \"" << expected.toStdString()
                          << "\")";
            return;
        }
        m_textUsed[*i] = true;
        const PdfText& t = m_trace.texts[*i];
        checkFont(item, at, t);
        checkPlace(item, at, t, expected);
        if (item.shows == Shows::Block)
            checkBlock(item, at, *i, expected);
        else
            checkWidth(item, at, t, expected);
    }

    // The lines of a wrapped text: the first found by its start, the rest below
    // it at its left edge, each within the width and broken only where the next
    // word would not have fitted; together they hold the whole text.
    void checkBlock(const TextItem& item, const Place& at, size_t first, const QString& expected)
    {
        std::vector<size_t> lines { first };
        const PdfText& head = m_trace.texts[first];
        const QString secondWord = expected.section(QLatin1Char(' '), 1, 1);
        const QChar filler = secondWord.isEmpty() ? QChar() : secondWord.front();
        for (size_t i = 0; i < m_trace.texts.size(); ++i) {
            const PdfText& t = m_trace.texts[i];
            if (m_textUsed[i] || t.page != head.page || t.baseline <= head.baseline || filler.isNull()
                || std::abs(t.left - head.left) > PositionTolerance)
                continue;
            if (QString(t.text).remove(filler).remove(QLatin1Char(' ')).isEmpty())
                lines.push_back(i);
        }
        std::sort(lines.begin(), lines.end(),
            [&](size_t a, size_t b) { return m_trace.texts[a].baseline < m_trace.texts[b].baseline; });
        QStringList joined;
        for (size_t n = 0; n < lines.size(); ++n) {
            const PdfText& line = m_trace.texts[lines[n]];
            m_textUsed[lines[n]] = true;
            joined << line.text;
            if (item.at.w == Default)
                continue;
            const double printed = line.right - line.left;
            if (printed > item.at.w + PositionTolerance)
                differs(at, item, "width (a line runs past the block)", item.at.w, printed);
            if (n + 1 < lines.size()) {
                const QString nextWord = QLatin1Char(' ') + m_trace.texts[lines[n + 1]].text.section(QLatin1Char(' '), 0, 0);
                const double nextWidth = nextWord.size() * AdvanceL * line.size;
                if (printed + nextWidth < item.at.w - PositionTolerance)
                    ADD_FAILURE() << where(at, describe(item)) << ": line " << n + 1 << " broken at " << printed
                                  << " mils, but the block is " << item.at.w << " wide";
            }
        }
        if (joined.join(QLatin1Char(' ')) != expected)
            ADD_FAILURE() << where(at, describe(item)) << ": the lines do not hold the whole text: \""
                          << joined.join(QLatin1Char('|')).toStdString() << "\"";
    }

    void checkLine(const LineItem& line, const Place& at)
    {
        const QPointF from(at.x + line.x, at.top + line.y), to = from + QPointF(line.w, line.h);
        const QString name = QStringLiteral("line at (%1, %2), width %3").arg(line.x).arg(line.y).arg(line.w);
        std::optional<size_t> best;
        double bestDistance = 0;
        for (size_t i = 0; i < m_trace.paths.size(); ++i) {
            const PdfPath& p = m_trace.paths[i];
            if (p.page != at.page || !p.stroked || p.points.size() != 2)
                continue;
            const double d = QLineF(p.points[0], from).length() + (m_pathUsed[i] ? 1e6 : 0);
            if (!best || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        if (!best) {
            ADD_FAILURE() << where(at, name) << ": not printed";
            return;
        }
        m_pathUsed[*best] = true;
        const PdfPath& p = m_trace.paths[*best];
        const auto off = [](QPointF a, QPointF b) {
            return std::abs(a.x() - b.x()) > PositionTolerance || std::abs(a.y() - b.y()) > PositionTolerance;
        };
        if (off(p.points[0], from) || off(p.points[1], to))
            ADD_FAILURE() << where(at, name) << ": expected from (" << line.x << ", " << line.y << ") to ("
                          << line.x + line.w << ", " << line.y + line.h << ") found from ("
                          << p.points[0].x() - at.x << ", " << p.points[0].y() - at.top << ") to ("
                          << p.points[1].x() - at.x << ", " << p.points[1].y() - at.top << ")";
        if (p.color != QColor(Qt::black))
            ADD_FAILURE() << where(at, name) << ": colour expected black found " << p.color.name().toStdString();
    }

    static QRectF bounds(const PdfPath& p)
    {
        double left = p.points.front().x(), right = left, top = p.points.front().y(), bottom = top;
        for (const QPointF& point : p.points) {
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            top = std::min(top, point.y());
            bottom = std::max(bottom, point.y());
        }
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    }

    void checkBox(const BoxItem& box, const Place& at)
    {
        const QRectF want(at.x + box.at.x, at.top + box.at.y, box.at.w, box.at.h);
        const QString name = QStringLiteral("box at (%1, %2, %3, %4)").arg(box.at.x).arg(box.at.y).arg(box.at.w).arg(box.at.h);
        for (const bool stroked : { false, true }) {
            if (!stroked && !box.fill.isValid())
                continue;
            std::optional<size_t> best;
            double bestDistance = 0;
            for (size_t i = 0; i < m_trace.paths.size(); ++i) {
                const PdfPath& p = m_trace.paths[i];
                if (p.page != at.page || p.stroked != stroked || p.points.size() < 4)
                    continue;
                const double d = QLineF(bounds(p).topLeft(), want.topLeft()).length() + (m_pathUsed[i] ? 1e6 : 0);
                if (!best || d < bestDistance) {
                    best = i;
                    bestDistance = d;
                }
            }
            const char* part = stroked ? "outline" : "fill";
            if (!best) {
                ADD_FAILURE() << where(at, name) << ": its " << part << " is not printed";
                continue;
            }
            m_pathUsed[*best] = true;
            const PdfPath& p = m_trace.paths[*best];
            const QRectF found = bounds(p);
            if (std::abs(found.left() - want.left()) > PositionTolerance
                || std::abs(found.top() - want.top()) > PositionTolerance
                || std::abs(found.width() - want.width()) > PositionTolerance
                || std::abs(found.height() - want.height()) > PositionTolerance)
                ADD_FAILURE() << where(at, name) << ": its " << part << " found at (" << found.left() - at.x << ", "
                              << found.top() - at.top << ", " << found.width() << ", " << found.height() << ")";
            const QColor color = stroked ? QColor(Qt::black) : box.fill;
            if (std::abs(p.color.red() - color.red()) > 2 || std::abs(p.color.green() - color.green()) > 2
                || std::abs(p.color.blue() - color.blue()) > 2)
                ADD_FAILURE() << where(at, name) << ": its " << part << " colour expected "
                              << color.name().toStdString() << " found " << p.color.name().toStdString();
        }
    }

    // Whatever the page shows beyond the layout is a fault too, and so is a text
    // printed over another.
    void reportLeftOvers()
    {
        for (size_t i = 0; i < m_trace.texts.size(); ++i) {
            for (size_t j = i + 1; j < m_trace.texts.size(); ++j) {
                const PdfText &a = m_trace.texts[i], &b = m_trace.texts[j];
                const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
                const double down = std::min(bottomOf(a), bottomOf(b)) - std::max(topOf(a), topOf(b));
                if (a.page == b.page && across > PositionTolerance && down > PositionTolerance)
                    ADD_FAILURE() << m_layout.procedure.toStdString() << ": \"" << a.text.toStdString()
                                  << "\" and \"" << b.text.toStdString() << "\" are printed over each other by "
                                  << across << " mils at (" << std::max(a.left, b.left) << ", "
                                  << std::max(topOf(a), topOf(b)) << ") on page " << a.page;
            }
        }
        for (size_t i = 0; i < m_trace.texts.size(); ++i) {
            const PdfText& t = m_trace.texts[i];
            if (!m_textUsed[i])
                ADD_FAILURE() << m_layout.procedure.toStdString() << ": printed but not in the layout: \""
                              << t.text.toStdString() << "\" at (" << t.left << ", " << topOf(t) << ") on page "
                              << t.page;
        }
        for (size_t i = 0; i < m_trace.paths.size(); ++i) {
            const PdfPath& p = m_trace.paths[i];
            if (!m_pathUsed[i])
                ADD_FAILURE() << m_layout.procedure.toStdString() << ": a " << (p.stroked ? "line" : "filled shape")
                              << " not in the layout at (" << bounds(p).left() << ", " << bounds(p).top()
                              << ") on page " << p.page;
        }
    }

    const ReportLayout& m_layout;
    const PdfTrace& m_trace;
    const App& m_app;
    const std::vector<EntryValues>& m_entries;
    std::vector<bool> m_textUsed, m_pathUsed;
    int m_page = 1; // of the band being checked
};

// What the Reports menu runs for each report; the custom report through its
// options dialog.
const std::map<QString, std::function<void(App&)>>& procedures()
{
    static const std::map<QString, std::function<void(App&)>> all {
        { "PrintTitleList", PrintTitleList }, { "JustTitleReport", JustTitleReport },
        { "JustArtistReport", JustArtistReport }, { "JustCategoryReport", JustCategoryReport },
        { "JustRatingReport", JustRatingReport }, { "JustDateReport", JustDateReport },
        { "JustMediaReport", JustMediaReport }, { "JustLabelReport", JustLabelReport },
        { "JustLocationReport", JustLocationReport }, { "JustLendDateReport", JustLendDateReport },
        { "JustCustom1Report", JustCustom1Report }, { "JustCustom2Report", JustCustom2Report },
        { "JustValueReport", JustValueReport }, { "TitleReport", TitleReport },
        { "TitleReviewReport", TitleReviewReport }, { "CustomReport2", CustomOptions },
    };
    return all;
}

// In the options dialog: every box ticked, sorted by caption 1 with the
// default range, then Print.
void tickEverythingAndPrint(QWidget* dialog, const QString& sortCaption)
{
    static const char* const boxes[] = { "PrintTitle", "PrintStar1", "PrintStar2", "PrintStar3", "PrintCategory",
        "PrintReview", "PrintRating", "PrintLocation", "PrintDirector", "PrintProducer", "PrintLength", "PrintValue",
        "PrintDate", "PrintCondition", "PrintCustom1", "PrintCustom2", "PrintBigReview", "PrintCast" };
    const auto click = [dialog](const char* name) {
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(name));
        if (!widget) {
            ADD_FAILURE() << "the options dialog has no " << name;
            return;
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    };
    for (const char* box : boxes)
        click(box);
    auto* sortBy = dialog->findChild<QComboBox*>(QStringLiteral("CustomKey"));
    if (!sortBy || !sortBy->lineEdit()) {
        ADD_FAILURE() << "the options dialog has no Sort By box";
        return;
    }
    QTest::mouseClick(sortBy->lineEdit(), Qt::LeftButton);
    QTest::keyClick(sortBy->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(sortBy->lineEdit(), sortCaption);
    QTest::keyClick(sortBy->lineEdit(), Qt::Key_Tab);
    click("Print2");
}

std::vector<ReportLayout> allLayouts()
{
    std::vector<ReportLayout> all = sortedReportLayouts();
    all.push_back(customReportLayout());
    return all;
}

} // namespace

namespace layout {
// Names a failing row by its report rather than by its bytes.
void PrintTo(const ReportLayout& layout, std::ostream* out)
{
    *out << layout.procedure.toStdString();
}
} // namespace layout

namespace {

class ReportLayoutTest : public ReportTest, public ::testing::WithParamInterface<ReportLayout> {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        for (int slot = 1; slot <= CaptionSlots; ++slot)
            app.captions.field[size_t(slot)] = captionFor(slot);
    }
};

TEST_P(ReportLayoutTest, PrintsEveryControlWhereTheLayoutPutsIt)
{
    const ReportLayout& layout = GetParam();
    std::vector<EntryValues> entries;
    for (int e = 0; e < Entries; ++e) {
        entries.emplace_back(layout, e);
        add(entries.back().entry());
    }
    desktop.printToPdf = dir.filePath(QStringLiteral("printed.pdf"));
    {
        RunScript script(app);
        if (layout.procedure == QLatin1String("CustomReport2"))
            script.onWindow(QStringLiteral("CustomOptions"),
                [this](QWidget* dialog) { tickEverythingAndPrint(dialog, app.captions.field[1]); });
        script.printAllPages().printFromPreview();
        procedures().at(layout.procedure)(app);
        ASSERT_TRUE(script.done()) << layout.procedure.toStdString() << ": the run did not reach the printer";
    }
    const PdfTrace trace = tracePdf(desktop.printToPdf);
    ASSERT_GE(trace.pages, 1) << layout.procedure.toStdString() << ": nothing was printed";
    LayoutCheck(layout, trace, app, entries).run();
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportLayoutTest, ::testing::ValuesIn(allLayouts()),
    [](const ::testing::TestParamInfo<ReportLayout>& info) { return info.param.procedure.toStdString(); });

} // namespace
} // namespace panelry::test
