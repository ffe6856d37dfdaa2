// SPDX-License-Identifier: GPL-3.0-or-later
// Report definitions as data: a page, a body, optional page header and footer
// bands and detail bands, each band a list of controls. Every length is in
// thousandths of an inch ("mils"). Nothing here knows what is being printed: a
// field names a value that the caller supplies when it prints the band.
#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace panelry {

// A rectangle in mils. A width or height of -1 follows the text and font.
struct MilRect {
    int x = 0, y = 0;
    int width = -1, height = -1;
    friend bool operator==(const MilRect&, const MilRect&) = default;
};

// "Arial" (and "Ariel") print as Liberation Sans, which has Arial's metrics.
struct ReportFont {
    QString family = QStringLiteral("Arial");
    int points = 9;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    friend bool operator==(const ReportFont&, const ReportFont&) = default;
};

// The font most report controls use.
inline ReportFont arial(int points, bool bold = false, bool italic = false, QColor color = Qt::black)
{
    return { QStringLiteral("Arial"), points, bold, italic, color };
}

enum class ReportAlign { Left, Center, Right };

enum class ReportControlKind {
    Text, // fixed text
    Field, // one line: a named value shown through a picture
    PageNumber, // one line: the number of the page, through a picture
    Total, // one line: the sum of a named number over the bands printed so far
    Line, // from (x, y) to (x + width, y + height); height 0 = horizontal
    Box, // outline and optional fill
    TextBlock, // a named text wrapped to the width, growing downward to hold all of it
};

struct ReportControl {
    ReportControlKind kind = ReportControlKind::Text;
    MilRect rect; // relative to the band's top-left corner
    QString text; // Text: what it shows
    QString value; // Field, Total, TextBlock: the name of the value
    QString picture; // Field, PageNumber, Total: "s45", "N$9.2B", ...; empty = as given
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    QColor pen = Qt::black; // Line, Box: outline colour
    QColor fill; // Box: invalid = not filled
    int penWidth = 10; // Line, Box: mils
};

ReportControl reportText(
    MilRect rect, const QString& text, const ReportFont& font = {}, ReportAlign align = ReportAlign::Left);
ReportControl reportField(MilRect rect, const QString& value, const QString& picture, const ReportFont& font = {},
    ReportAlign align = ReportAlign::Left);
ReportControl reportPageNumber(
    MilRect rect, const QString& picture, const ReportFont& font = {}, ReportAlign align = ReportAlign::Left);
ReportControl reportTotal(MilRect rect, const QString& value, const QString& picture, const ReportFont& font = {},
    ReportAlign align = ReportAlign::Left);
ReportControl reportLine(int x, int y, int width, int height = 0, QColor pen = Qt::black);
ReportControl reportBox(MilRect rect, QColor fill = {}, QColor pen = Qt::black);
// `rect.height` is the declared height; the block grows when its text needs more.
ReportControl reportTextBlock(
    MilRect rect, const QString& value, const ReportFont& font = {}, ReportAlign align = ReportAlign::Left);

struct ReportBand {
    // Header and footer: the band's top-left corner on the page. Detail bands:
    // an offset of the controls inside their cell (the cell pitch stays
    // width x height).
    int x = 0, y = 0;
    int width = 0; // detail bands: 0 = the body's width; narrower bands tile side by side
    int height = 0; // declared height; a band holding a growing text block grows with it
    std::vector<ReportControl> controls;
};

enum class PageOrientation { Portrait, Landscape };

struct ReportDef {
    // Paper as held in portrait; landscape turns it (letter: 8500 x 11000).
    int paperWidth = 8500, paperHeight = 11000;
    PageOrientation orientation = PageOrientation::Portrait;
    // The area the detail bands fill, on the page as printed. A body that reaches
    // below the paper's bottom edge is cut there, so no row is placed off the
    // sheet; its width is kept (label stocks declare the full paper width).
    MilRect body { 1000, 2000, 6000, 8000 };
    bool hasHeader = false, hasFooter = false;
    ReportBand header, footer;
    std::vector<ReportBand> details;

    int pageWidth() const; // mils, as printed
    int pageHeight() const;
};

// A value handed to a field, a text block or a total.
struct ReportValue {
    QString text;
    qint64 number = 0; // numbers as the record holds them (amounts in hundredths)
    bool isNumber = false;

    static ReportValue ofText(const QString& text) { return { text, 0, false }; }
    static ReportValue ofNumber(qint64 number) { return { QString(), number, true }; }
};

using ReportValues = QHash<QString, ReportValue>;
// Looked up once per control naming the value; an unknown name gives an empty value.
using ReportValueSource = std::function<ReportValue(const QString& name)>;
// Turns a value into the text a control shows through its picture.
using PictureFormatter = std::function<QString(const QString& picture, const ReportValue& value)>;

// The formatter used when the caller gives none: the program's display pictures
// ("s45", "N$9.2B", "n4", "D2"). A numeric picture given a text value reads the
// text as a whole number (a date field holds the digits of its day number) and
// shows a text that is not one as it stands. An empty or unknown picture shows
// the value as given.
QString displayPictureFormat(const QString& picture, const ReportValue& value);

} // namespace panelry
