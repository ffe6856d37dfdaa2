// SPDX-License-Identifier: GPL-3.0-or-later
// Every label stock printed to a PDF and read back: where each label stands on
// the sheet, where each of its lines starts, how wide it may run, how many
// characters it keeps and in which font. The expected numbers are typed here
// from the stocks' published layout, and each label's corner follows from the
// sheet's margins and pitch, so a wrong number in the program's own tables
// cannot cancel out.
#include "print/labels.h"

#include "support/pdftext.h"
#include "test_reportrun_support.h"

#include <QFontMetricsF>
#include <optional>

namespace panelry::test {
namespace {

// How far, in thousandths of an inch, a line may stand from where it belongs.
// The PDF places text to a hundredth of a mil; one mil absorbs the conversion
// to points and back.
constexpr double PositionTolerance = 1.0;

constexpr int LetterShort = 8500, LetterLong = 11000; // the sheet, in mils

struct LineWant {
    const char* field; // for messages
    int fieldId; // cf::
    int x, y; // within the label
    std::optional<int> width, height; // none: the text's natural size
    int chars; // the picture "s"N
    int points;
    bool title; // bold italic; the other lines are regular
    bool right = false; // right-aligned
};

struct StockWant {
    const char* procedure;
    void (*print)(App&); // as the Labels menu runs it
    int originX, originY; // the body's top-left corner on the sheet
    int cellWidth, cellHeight; // the label pitch
    int offsetX, offsetY; // where the band's declared offset puts the contents
    int across, rows; // cells across and rows per body
    bool landscape;
    std::vector<LineWant> lines;
};

const StockWant Stocks[] = {
    { "Avery5160", Avery5160, 150, 500, 2802, 1000, 0, 0, 3, 11, false,
        {
            { "Title", cf::Title, 73, 135, 2458, 198, 45, 9, true },
            { "Artist", cf::Artist, 73, 365, 2490, 198, 80, 9, false },
            { "Location", cf::Location, 73, 698, 2490, 198, 80, 9, false },
        } },
    { "AudioCassette5198", AudioCassette5198, 500, 500, 4000, 1667, 0, 0, 2, 6, false,
        {
            { "Title", cf::Title, 73, 135, 3323, 198, 45, 9, true },
            { "Artist", cf::Artist, 73, 396, 3313, 198, 80, 9, false },
            { "Location", cf::Location, 73, 1354, 3302, 198, 80, 9, false },
        } },
    { "BusinessCards5371", BusinessCards5371, 750, 500, 3500, 2000, 10, 10, 2, 5, false,
        {
            { "Title", cf::Title, 219, 385, 3010, 198, 45, 9, true },
            { "Artist", cf::Artist, 219, 760, 3052, 198, 80, 9, false },
            { "Location", cf::Location, 219, 1563, 3010, 198, 80, 9, false },
        } },
    { "Diskette5196", Diskette5196, 130, 500, 2750, 3000, 10, 10, 3, 3, false,
        {
            { "Title", cf::Title, 125, 896, {}, {}, 45, 9, true },
            { "Artist", cf::Artist, 125, 1406, 2510, 198, 80, 9, false },
            { "Location", cf::Location, 125, 2458, 2500, 198, 80, 9, false },
        } },
    { "NoteCard5315", NoteCard5315, 250, 250, 5500, 4250, 21, 0, 1, 2, true,
        {
            { "Title", cf::Title, 302, 302, 3708, 177, 45, 10, true },
            { "Artist", cf::Artist, 302, 604, 4469, 208, 80, 10, false },
            { "Location", cf::Location, 302, 896, 4479, 208, 80, 10, false },
        } },
    { "ReturnAddress5167", ReturnAddress5167, 280, 500, 2063, 500, 0, 0, 4, 22, false,
        {
            { "Title", cf::Title, 73, 73, 1583, 177, 45, 8, true },
            { "Artist", cf::Artist, 83, 281, 1573, 188, 80, 8, false },
        } },
    { "FileFolder5066", FileFolder5066, 750, 670, 4000, 667, 0, 0, 2, 16, false,
        {
            { "Title", cf::Title, 198, 31, 2677, 177, 45, 8, true },
            { "Artist", cf::Artist, 208, 188, 2667, 188, 80, 8, false },
            { "Length", cf::Length, 781, 344, 2083, 188, 25, 8, false, true },
        } },
};

void PrintTo(const StockWant& stock, std::ostream* out)
{
    *out << stock.procedure;
}

// The sheet position of the n-th label of a run: left to right, then row by
// row; a row that would end below the sheet's bottom edge starts the next sheet.
struct Cell {
    int page; // from 0
    int x, y;
};

Cell cellOf(const StockWant& s, int n)
{
    const int paperHeight = s.landscape ? LetterShort : LetterLong;
    int rowsPerSheet = 0;
    while (rowsPerSheet < s.rows && s.originY + (rowsPerSheet + 1) * s.cellHeight <= paperHeight)
        ++rowsPerSheet;
    const int perSheet = s.across * rowsPerSheet;
    const int onSheet = n % perSheet;
    return { n / perSheet, s.originX + (onSheet % s.across) * s.cellWidth,
        s.originY + (onSheet / s.across) * s.cellHeight };
}

// Liberation Sans, the face that stands in for Arial, sized in mils.
QFontMetricsF metricsFor(const LineWant& line)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(line.points * 1000.0 / 72.0));
    font.setBold(line.title);
    font.setItalic(line.title);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font);
}

// A label line's text: a tag naming the label and the line, then either wide
// letters up to just short of the line's width followed by narrow ones (so the
// width cuts it, finely), or only narrow ones (so the picture's length cuts it
// wherever they fit).
QString fixtureText(const LineWant& line, int label, int lineIndex, bool wide)
{
    const QString tag = QString(QChar(u'A' + label)) + QString::number(lineIndex);
    if (!wide || !line.width)
        return tag + QString(line.chars + 20, QLatin1Char('i'));
    const QFontMetricsF fm = metricsFor(line);
    QString text = tag;
    while (fm.horizontalAdvance(text + QLatin1Char('W')) < *line.width - 300)
        text += QLatin1Char('W');
    return text + QString(100, QLatin1Char('i'));
}

// One line of text as the PDF holds it: pdftotext's box in points from the top
// left of its page, and the font pdftohtml reports for the same text.
struct PdfText {
    int page = 0; // from 0
    double xMin = 0, yMin = 0, xMax = 0;
    QString text;
    int fontSize = 0;
    QString family;
    bool bold = false, italic = false;
};

std::vector<PdfText> readPdf(const QString& pdf)
{
    const std::vector<PdfStyledText> styled = pdfStyledTexts(pdf);
    std::vector<PdfText> texts;
    for (const PdfWord& word : pdfWords(pdf)) {
        PdfText t { word.page - 1, word.xMin, word.yMin, word.xMax, word.text };
        for (const PdfStyledText& s : styled) {
            if (s.page == word.page && s.text == word.text) {
                t.fontSize = s.points;
                t.family = s.family;
                t.bold = s.bold;
                t.italic = s.italic;
            }
        }
        texts.push_back(std::move(t));
    }
    return texts;
}

double mils(double points)
{
    return points * 1000.0 / 72.0;
}

class LabelLayout : public ReportTest, public ::testing::WithParamInterface<StockWant> {
protected:
    // One line of one label as it came out, checked against what the stock says.
    void checkLine(const StockWant& s, int label, const LineWant& line, const QString& source, const PdfText* found,
        const PageImage& image)
    {
        const std::string where = std::string(s.procedure) + " label " + std::to_string(label) + " " + line.field;
        ASSERT_NE(found, nullptr) << where << ": not printed";
        const Cell cell = cellOf(s, label);
        const double left = cell.x + s.offsetX + line.x;
        const double top = cell.y + s.offsetY + line.y;

        EXPECT_EQ(found->page, cell.page) << where << ": page";
        if (line.right) {
            EXPECT_NEAR(mils(found->xMax), left + *line.width, PositionTolerance) << where << ": right edge (mils)";
        } else {
            EXPECT_NEAR(mils(found->xMin), left, PositionTolerance) << where << ": x (mils)";
        }
        EXPECT_NEAR(mils(found->yMin), top, PositionTolerance) << where << ": y (mils)";
        EXPECT_EQ(found->fontSize, line.points) << where << ": font size (points)";
        EXPECT_TRUE(found->family.contains(QLatin1String("LiberationSans"))
            || found->family.contains(QLatin1String("Arial")))
            << where << ": font " << found->family.toStdString();
        EXPECT_EQ(found->bold, line.title) << where << ": bold";
        EXPECT_EQ(found->italic, line.title) << where << ": italic";

        // What was kept: the start of the field, no longer than the picture, as
        // much as the width allows.
        const QString& printed = found->text;
        ASSERT_TRUE(source.startsWith(printed)) << where << ": printed " << printed.toStdString();
        EXPECT_LE(printed.size(), line.chars) << where << ": characters kept";
        const QFontMetricsF fm = metricsFor(line);
        if (line.width) {
            const double used = mils(found->xMax - found->xMin);
            EXPECT_LE(used, *line.width + PositionTolerance) << where << ": runs past its width (mils)";
            if (printed.size() < std::min<qsizetype>(line.chars, source.size())) {
                const double next = fm.horizontalAdvance(source.at(printed.size()));
                EXPECT_GT(used + next, *line.width - PositionTolerance)
                    << where << ": cut at " << used << " mils although " << *line.width << " were free";
            }
        }
        if (!line.width || fm.horizontalAdvance(source.left(line.chars)) < *line.width - 20) {
            EXPECT_EQ(printed.size(), line.chars) << where << ": characters kept where all of them fit";
        }

        // The page image the preview shows and the printer replays holds the
        // line's box itself, height included, which the printed text cannot show.
        if (line.width) {
            const DrawOp* op = nullptr;
            for (const DrawOp* t : image.texts())
                op = t->text == printed ? t : op;
            ASSERT_NE(op, nullptr) << where << ": not in the page image";
            EXPECT_EQ(op->rect.width(), *line.width) << where << ": width in the page image";
            EXPECT_EQ(op->rect.height(), *line.height) << where << ": height in the page image";
        }
    }
};

} // namespace

TEST_P(LabelLayout, EveryLineStandsWhereTheStockPutsIt)
{
    const StockWant& s = GetParam();
    // A first row and one label more, so that the pitch shows in both directions;
    // labels alternate between texts the width cuts and texts the picture cuts.
    const int labels = s.across + 1;
    auto sources = std::vector<std::vector<QString>>(size_t(labels));
    for (int n = 0; n < labels; ++n) {
        Entry entry;
        for (size_t j = 0; j < s.lines.size(); ++j) {
            const QString text = fixtureText(s.lines[j], n, int(j), n % 2 == 0);
            sources[size_t(n)].push_back(text);
            if (s.lines[j].fieldId == cf::Title)
                entry.title = text;
            else if (s.lines[j].fieldId == cf::Artist)
                entry.artist = text;
            else
                entry.more.emplace_back(s.lines[j].fieldId, text);
        }
        add(entry);
    }
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    desktop.printToPdf = pdf;
    RunScript script(app);
    script.printAllPages().printFromPreview();
    s.print(app);
    ASSERT_TRUE(script.done()) << s.procedure << ": the run did not reach the printer";

    const std::vector<PdfText> texts = readPdf(pdf);
    const std::vector<QSizeF> sheets = pdfPageSizes(pdf);
    const int pages = cellOf(s, labels - 1).page + 1;
    ASSERT_EQ(int(sheets.size()), pages) << s.procedure << ": sheets printed";
    ASSERT_EQ(int(script.pages.size()), pages) << s.procedure << ": pages previewed";
    for (const QSizeF& size : sheets)
        EXPECT_EQ(size, s.landscape ? QSizeF(792, 612) : QSizeF(612, 792)) << s.procedure << ": sheet size (points)";
    EXPECT_EQ(int(texts.size()), labels * int(s.lines.size())) << s.procedure << ": lines printed";

    for (int n = 0; n < labels; ++n) {
        for (size_t j = 0; j < s.lines.size(); ++j) {
            const QString& source = sources[size_t(n)][j];
            const PdfText* found = nullptr;
            for (const PdfText& t : texts)
                found = t.text.startsWith(source.left(2)) ? &t : found;
            const int page = cellOf(s, n).page;
            checkLine(s, n, s.lines[j], source, found, script.pages[size_t(page)]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStock, LabelLayout, ::testing::ValuesIn(Stocks),
    [](const ::testing::TestParamInfo<StockWant>& info) { return std::string(info.param.procedure); });

} // namespace panelry::test
