// SPDX-License-Identifier: GPL-3.0-or-later
// Page images: one finished report page as a recorded list of drawing
// operations in mils, stored one file per page. The preview, the printer and a
// PDF replay the same file at their own resolution; tests read it back.
#pragma once

#include "report/reportdef.h"
#include "values/status.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;
class QRectF;

namespace panelry {

enum class DrawOpKind : quint8 { Text, Line, Box };

struct DrawOp {
    DrawOpKind kind = DrawOpKind::Text;
    // Text: the box the line of text stands in (top-aligned, clipped at its left
    // and right edges). Line: from topLeft to topLeft + (width, height). Box: the box.
    QRect rect;
    QString text;
    ReportFont font;
    ReportAlign align = ReportAlign::Left;
    QColor pen = Qt::black;
    QColor fill;
    int penWidth = 10;
};

struct PageImage {
    int number = 0; // 1-based page number in its report
    int width = 8500, height = 11000; // mils, as printed
    std::vector<DrawOp> ops; // in drawing order

    // The text operations, in drawing order.
    std::vector<const DrawOp*> texts() const;
    // The first text operation showing exactly `text`, or null.
    const DrawOp* findText(const QString& text) const;
    // Every text on the page joined by newlines, in drawing order.
    QString plainText() const;

    [[nodiscard]] Status save(const QString& path) const;
    // Fails with 2 when the file is missing and 90 when it is not a page image.
    [[nodiscard]] static Status load(const QString& path, PageImage& page);
};

// The Qt font for a report font, sized in mils (points x 1000 / 72) with
// setPixelSize so that it measures and paints the same on every device once the
// painter maps mils to that device.
QFont reportQFont(const ReportFont& font);

// Draws `page` scaled into `target` (device coordinates of the painter, e.g. the
// printer's full page in its dots, or a thumbnail's pixels). The painter's state
// is restored afterwards.
void replayPage(QPainter& painter, const PageImage& page, const QRectF& target);
[[nodiscard]] Status replayPage(QPainter& painter, const QString& pageFile, const QRectF& target);

} // namespace panelry
