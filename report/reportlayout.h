// SPDX-License-Identifier: GPL-3.0-or-later
// Pagination: turns bands and their values into finished page images. Used by
// Report, which writes the pages; kept apart so that the placing rules can be
// read (and tested) without any file in the way.
#pragma once

#include "report/reportdef.h"
#include "report/reportpage.h"
#include "report/reporttextfit.h"

#include <QFontMetricsF>
#include <memory>
#include <optional>
#include <vector>

namespace panelry {

class ReportLayout {
public:
    ReportLayout(const ReportDef& def, PictureFormatter format);

    void setPageValues(const ReportValues& values)
    {
        m_pageValues = values;
        m_headerOps.reset();
        m_footerOps.reset();
    }
    // Places detail band `band`; false when the definition has no such band.
    bool place(int band, const ReportValueSource& values);
    // Ends the page in progress if a band stands on it.
    void finishPage();
    // The pages finished since the last call, in page order.
    std::vector<PageImage> takeFinished();

    qint64 total(const QString& name) const { return m_totals.value(name); }
    int bodyHeight() const { return m_bodyHeight; }

    // One drawing operation of a band with its vertical extent, in band
    // coordinates; a line of a growing text block is a piece of its own, so a
    // band can be split between two lines.
    struct Piece {
        int top = 0, bottom = 0;
        DrawOp op;
    };
    struct ComposedBand {
        std::vector<Piece> pieces; // sorted by top
        int width = 0, height = 0; // height includes the growth of its text blocks
        bool splittable = false; // holds a line of a text block
    };

private:
    // `edge`: where nothing of the band may print beyond, in the terms its
    // controls are placed in (band.x + control x).
    ComposedBand compose(const ReportBand& band, int width, int edge, const ReportValueSource& values);
    QString controlText(const ReportControl& control, const ReportValueSource& values) const;
    TextFitter& fitter(const ReportFont& font);
    QStringList wrap(const QString& text, const ReportFont& font, int width);

    void startPage();
    void put(const std::vector<Piece>& pieces, int x, int y, int fromBandY = 0);
    void putStatic(const ReportBand& band, std::optional<std::vector<DrawOp>>& cached);
    void placeSplit(const ComposedBand& band, int pageY);
    void addTotals(const ReportValueSource& values);

    ReportDef m_def;
    PictureFormatter m_format;
    int m_bodyHeight = 0;
    ReportValues m_pageValues;
    QHash<QString, qint64> m_totals;
    QStringList m_totalNames;
    struct FontFitter {
        ReportFont font;
        std::unique_ptr<TextFitter> fitter;
    };
    std::vector<FontFitter> m_fitters; // a report has a handful of fonts
    std::optional<std::vector<DrawOp>> m_headerOps, m_footerOps; // header and footer that never change

    std::optional<PageImage> m_page;
    int m_pageNumber = 0;
    bool m_pageHasBands = false;
    int m_rowTop = 0, m_rowX = 0, m_rowHeight = 0; // the row of bands in progress, body coordinates
    std::vector<PageImage> m_finished;
};

} // namespace panelry
