// SPDX-License-Identifier: GPL-3.0-or-later
// Labels as the user prints them from the Labels menu: every line of a label ends
// at its own label's edge, however long and wide the text, on every stock.
#include "reportflow.h"

using namespace panelry;
using namespace panelry::test;

namespace {

// Where a stock's labels stand across the sheet, in thousandths of an inch.
struct Sheet {
    const char* menuItem;
    int originX;
    int cellWidth;
    int across;
    double pageWidthPt;
};

const Sheet Sheets[] = {
    { "Avery5160", 150, 2802, 3, 612 },
    { "AudioCassette5198", 500, 4000, 2, 612 },
    { "BusinessCards5371", 750, 3500, 2, 612 },
    { "Diskette5196", 130, 2750, 3, 612 },
    { "NoteCard5315", 250, 5500, 1, 792 },
    { "ReturnAddress5167", 280, 2063, 4, 612 },
    { "FileFolder5066", 750, 4000, 2, 612 },
};

void PrintTo(const Sheet& sheet, std::ostream* out)
{
    *out << sheet.menuItem;
}

double points(int mils)
{
    return mils * 72.0 / 1000.0;
}

class LabelEdges : public UserTest, public ::testing::WithParamInterface<Sheet> {};

} // namespace

TEST_P(LabelEdges, EveryLineEndsAtItsOwnLabelsEdge)
{
    const Sheet& sheet = GetParam();
    // Capital Ws, the widest letters: 45 of them are far wider than any label line.
    const QString wide = QString(80, QLatin1Char('W'));
    std::vector<Filler> fillers;
    for (int n = 0; n < sheet.across + 1; ++n)
        fillers.push_back([wide, n](CatalogRecord& r) {
            r.setText(cf::Title, QString::number(n) + wide);
            r.setText(cf::Artist, wide);
            r.setText(cf::Location, wide);
            r.setText(cf::Length, wide);
        });
    writeFilled(user.catalogPath(), fillers);
    const QString pdf = user.path(QStringLiteral("labels.pdf"));
    user.desktop().printToPdf = pdf;
    user.start();

    WindowAnswers answers;
    answers.allPages().printFromPreview();
    user.chooseMenu(QString::fromLatin1(sheet.menuItem));
    EXPECT_TRUE(answers.done());

    const std::vector<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.empty()) << "nothing was printed";
    int titles = 0;
    for (const PdfWord& word : words) {
        SCOPED_TRACE(word.text.toStdString());
        titles += word.text.front().isDigit();
        const int column = int((word.xMin * 1000.0 / 72.0 - sheet.originX) / sheet.cellWidth);
        ASSERT_GE(column, 0);
        ASSERT_LT(column, sheet.across);
        const double edge = points(sheet.originX + (column + 1) * sheet.cellWidth);
        EXPECT_LE(word.xMax, edge + 0.5) << "runs past its label's right edge at " << edge << " pt";
        EXPECT_LE(word.xMax, sheet.pageWidthPt) << "runs off the sheet";
    }
    EXPECT_EQ(titles, sheet.across + 1) << "one title a label";
}

INSTANTIATE_TEST_SUITE_P(EveryStock, LabelEdges, ::testing::ValuesIn(Sheets),
    [](const ::testing::TestParamInfo<Sheet>& info) { return std::string(info.param.menuItem); });
