// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's arithmetic, apart from any widget: where the thumbnails go,
// which pages a step shows, the zoom scale and the status-bar texts. All
// measures are dialog units of the preview window's font.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

namespace panelry {

enum class ZoomMode { NoZoom, PageWidth, Zoom50, Zoom75, Zoom100, Zoom200, Zoom300 };

inline constexpr int PreviewToolbarHeight = 18;

struct ThumbnailLayout {
    int width = 0, height = 0; // of every thumbnail
    std::vector<QPoint> positions; // slot k - 1: top-left, below the toolbar
};

// Cells of (window width - separations) / across by (window height - toolbar -
// separations) / down, fractions dropped, then narrowed or lowered to the
// page's shape; packed top-left with 3 units between thumbnails.
ThumbnailLayout layoutThumbnails(int windowWidth, int windowHeight, int across, int down, double imageAspectRatio);

// The paging state of one preview.
struct PreviewPaging {
    int imageCount = 1;
    int currentPage = 1;
    int slotCount = 1; // thumbnails present; 0 while zoomed
    ZoomMode mode = ZoomMode::NoZoom;

    bool thumbnails() const { return mode == ZoomMode::NoZoom; }
    void next();
    void previous();
    bool canGoBack() const { return currentPage > 1; }
    bool canGoOn() const { return currentPage + slotCount <= imageCount; }
    int lastShown() const;
    // "Page 3 of 7", "Pages 1-4 of 7".
    QString pageText() const;
};

// The scale of a zoomed page, and what the status bar and scroll bar show.
double zoomModifier(ZoomMode mode, double windowWidth, int imageWidth, double previous);
bool zoomScrollsSideways(ZoomMode mode);
QString zoomText(ZoomMode mode);

// The zoom pop-up's items, the current mode checked; choice n (1 ... 7) is the
// n-th mode in ZoomMode's order.
QStringList zoomPopupItems(ZoomMode current);

} // namespace panelry
