// SPDX-License-Identifier: GPL-3.0-or-later
// The quick cut of a line at its box's edge must agree with shaping the text,
// at every width where the answer changes and whatever the characters.
#include "report/report.h"
#include "report/reporttextfit.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <cmath>
#include <random>

using namespace panelry;

namespace {

// Widths on both sides of every place where one more character stops fitting.
std::vector<int> edgeWidths(const QString& text, const QFontMetricsF& fm)
{
    std::vector<int> widths { 0, 1 };
    for (int k = 1; k <= text.size(); ++k) {
        const qreal advance = fm.horizontalAdvance(text.left(k));
        for (int w : { int(std::floor(advance)) - 1, int(std::floor(advance)), int(std::ceil(advance)) })
            widths.push_back(std::max(0, w));
    }
    return widths;
}

void expectSameCutsAsShaping(TextFitter& fitter, const QString& text)
{
    for (int width : edgeWidths(text, fitter.metrics()))
        ASSERT_EQ(fitter.cut(text, width), cutToWidthByShaping(text, fitter.metrics(), width))
            << text.toStdString() << " at " << width;
}

TEST(ReportTextFit, AgreesWithShapingAtEveryEdge)
{
    // Kerned pairs, ligatures, accents, digits and punctuation; then what the
    // estimate hands to shaping: combining marks, soft hyphens, tabs, other
    // scripts, surrogate pairs.
    const QStringList texts { QString(), "A", "AVAVAVAV WAVE", "To Ta Ty Yo LT P. F, r.", "office affluent ffi ffl",
        "Éléphant Çà va? Ñandú «ÿ»", "1234567890 $12.50 #7 (1/2)", "x-men: the ''100'' issue!",
        QString::fromUtf8("Cafe\u0301 au lait"), QString::fromUtf8("co\u00adop\u00aderative"), "Tab\tStop",
        QString::fromUtf8("漫画 Manga Ωmega Ђ"), QString::fromUtf8("🦸 Hero 🦹 Villain") };
    for (const ReportFont& font : { arial(9, true, true), arial(9), arial(8), arial(16, true, true) }) {
        TextFitter fitter(reportQFont(font));
        for (const QString& text : texts)
            expectSameCutsAsShaping(fitter, text);
    }
}

// Titles of the kind a collection holds, made up: many words, many pairs,
// and a fitter that is reused from one title to the next as a report reuses it.
TEST(ReportTextFit, AgreesWithShapingOnManyTitles)
{
    const QStringList words { "The", "Amazing", "Spider", "Avengers", "WAVE", "of", "Tomorrow", "Fantastic", "Four",
        "Yesterday's", "Tales", "LATE", "Vol.", "#12", "Office", "Affair", "Quest", "Jæger", "Zoë", "X-Factor",
        "Wytchfyre", "T'Challa", "Lyf", "AT&T" };
    std::mt19937 random(1801);
    TextFitter fitter(reportQFont(arial(9, true, true)));
    for (int i = 0; i < 60; ++i) {
        QStringList title;
        const int count = 1 + int(random() % 9);
        for (int w = 0; w < count; ++w)
            title << words[int(random() % words.size())];
        expectSameCutsAsShaping(fitter, title.join(' '));
    }
}

// Each font keeps its own widths: a bold line beside a plain one of the same
// text is cut where bold text stops fitting, not where plain text does.
TEST(ReportTextFit, EachFontCutsByItsOwnWidths)
{
    const QString text = QStringLiteral("iiiiiiiiii illicit little tiles fill it"); // bold i and t are wider
    const ReportFont plain = arial(9), bold = arial(9, true);
    const int width = 1500;
    ReportDef def;
    def.body = { 0, 0, 8000, 10000 };
    def.details.push_back({ 0, 0, 0, 600,
        { reportField({ 0, 0, width, 200 }, "Text", {}, plain), reportField({ 0, 300, width, 200 }, "Text", {}, bold),
            reportField({ 0, 450, width, 200 }, "Text", {}, plain) } });
    Report report(def);
    ASSERT_TRUE(report.open().ok());
    ASSERT_TRUE(report.printBand(0, ReportValues { { "Text", ReportValue::ofText(text) } }).ok());
    ASSERT_TRUE(report.endPage().ok());
    PageImage page;
    ASSERT_TRUE(PageImage::load(report.pageFiles().at(0), page).ok());
    const std::vector<const DrawOp*> texts = page.texts();
    ASSERT_EQ(texts.size(), 3u);

    const QString plainCut = cutToWidthByShaping(text, QFontMetricsF(reportQFont(plain)), width);
    const QString boldCut = cutToWidthByShaping(text, QFontMetricsF(reportQFont(bold)), width);
    ASSERT_NE(plainCut.size(), boldCut.size()) << "the case needs fonts of different widths";
    EXPECT_EQ(texts[0]->text.toStdString(), plainCut.toStdString());
    EXPECT_EQ(texts[1]->text.toStdString(), boldCut.toStdString());
    EXPECT_EQ(texts[2]->text.toStdString(), plainCut.toStdString());
}

} // namespace
