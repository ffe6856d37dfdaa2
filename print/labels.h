// SPDX-License-Identifier: GPL-3.0-or-later
// Labels on seven sheet stocks: one label per live entry, in title order, the
// cells tiled left to right and row by row from the first cell of a fresh sheet.
// The stocks differ only in their geometry and in what each label carries.
#pragma once

#include "catalog/app.h"
#include "print/reportrun.h"

#include <span>

namespace panelry {

enum class LabelStockId {
    Avery5160,
    AudioCassette5198,
    BusinessCards5371,
    Diskette5196,
    NoteCard5315,
    ReturnAddress5167,
    FileFolder5066,
};

struct LabelLine {
    int field; // cf:: field
    MilRect rect; // within the cell
    int chars; // the first `chars` characters are printed
    int points;
    bool title; // bold italic
    ReportAlign align = ReportAlign::Left;
};

struct LabelStock {
    LabelStockId id;
    QString procedure; // "Avery5160"
    int originX, originY; // top-left corner of the first cell on the sheet
    int bodyWidth, bodyHeight; // the area the cells fill, as declared for the stock
    int cellWidth, cellHeight; // the label pitch: cells touch
    int offsetX, offsetY; // where the label's contents start inside the cell
    PageOrientation orientation;
    std::vector<LabelLine> lines;
};

std::span<const LabelStock> labelStocks();
const LabelStock& labelStock(LabelStockId id);

ReportDef labelLayout(const LabelStock& stock);
ReportRun labelRun(const LabelStock& stock);
ReportRunResult runLabels(App& app, LabelStockId id);

// As the main window's Labels menu calls them.
void Avery5160(App& app);
void AudioCassette5198(App& app);
void BusinessCards5371(App& app);
void Diskette5196(App& app);
void NoteCard5315(App& app);
void ReturnAddress5167(App& app);
void FileFolder5066(App& app);

} // namespace panelry
