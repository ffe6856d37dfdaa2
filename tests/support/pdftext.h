// SPDX-License-Identifier: GPL-3.0-or-later
// What a printed PDF holds, read back with poppler's tools: each word with its
// box (pdftotext) and each line of text with its font (pdftohtml). A tool that
// is missing or cannot read the file fails the test.
#pragma once

#include <QSizeF>
#include <QString>
#include <vector>

namespace panelry::test {

// One word of a PDF page as pdftotext places it, in points from the top left.
struct PdfWord {
    int page = 0; // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
std::vector<PdfWord> pdfWords(const QString& pdf);
// The page sizes, in points, of `pdf`.
std::vector<QSizeF> pdfPageSizes(const QString& pdf);

// One line of text as pdftohtml reads it, with the font it is set in.
struct PdfStyledText {
    int page = 0; // from 1
    QString text;
    int points = 0;
    QString family; // the font's family as the PDF names it ("LiberationSans")
    bool bold = false, italic = false;
};
std::vector<PdfStyledText> pdfStyledTexts(const QString& pdf);

} // namespace panelry::test
