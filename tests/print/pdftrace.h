// SPDX-License-Identifier: GPL-3.0-or-later
// A printed PDF read back as the drawing operations on its pages: each text as
// one run of glyphs with its font, size and colour, each filled or stroked path
// with its points. Read with MuPDF's `mutool trace` (Debian mupdf-tools), which
// gives every glyph's origin and advance and every path's corners; all lengths
// here are in thousandths of an inch from the page's top-left corner.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <vector>

namespace panelry::test {

struct PdfText {
    int page = 0; // from 1
    QString text;
    QString font; // the PDF's font name, subset prefix removed: "LiberationSans-BoldItalic"
    double size = 0; // em, in mils
    QColor color;
    double left = 0, baseline = 0, right = 0; // right: the last glyph's origin plus its advance
    double advanceOfLast = 0; // the last glyph's advance, in mils
};

struct PdfPath {
    int page = 0;
    bool stroked = false; // else filled
    QColor color;
    std::vector<QPointF> points; // moveto and lineto corners, in order
};

struct PdfTrace {
    std::vector<PdfText> texts;
    std::vector<PdfPath> paths;
    int pages = 0;
};

// Fails the test (and gives an empty trace) when mutool is missing or cannot read `pdf`.
PdfTrace tracePdf(const QString& pdf);

} // namespace panelry::test
