// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/previewlayout.h"

#include <algorithm>

namespace panelry {

// Works out the preview's geometry, paging and texts without touching a widget. The layout turns a
// window size and a grid into one thumbnail size and a list of corners, row by row. Paging moves
// currentPage, the first page shown, by slotCount in thumbnail mode and by one page when zoomed,
// so the caller must keep slotCount in step with the grid. The zoom functions depend only on their
// arguments.
ThumbnailLayout layoutThumbnails(int windowWidth, int windowHeight, int across, int down, double imageAspectRatio)
{
    ThumbnailLayout layout;
    across = std::max(1, across);
    down = std::max(1, down);
    // Gaps of 3 between thumbnails plus 1 unit at either edge make 3 * (across - 1) + 2. Two
    // across use 5 units, so a window 205 wide gives cells of 100.
    const int totalX = 3 * across - 1;
    const int totalY = 3 * down - 1;
    layout.width = std::max(0, (windowWidth - totalX) / across);
    layout.height = std::max(0, (windowHeight - PreviewToolbarHeight - totalY) / down);
    if (layout.width > 0 && imageAspectRatio > 0) {
        // Both ratios are height over width. In a cell of 100 by 100, a page of ratio 1.25 keeps
        // its height and narrows to 80, while one of ratio 0.5 keeps its width and is lowered to
        // 50.
        const double cellRatio = double(layout.height) / layout.width;
        if (imageAspectRatio > cellRatio)
            layout.width = int(layout.height / imageAspectRatio);
        else
            layout.height = int(layout.width * imageAspectRatio);
    }
    int y = 1;
    for (int row = 0; row < down; ++row) {
        int x = 1;
        for (int column = 0; column < across; ++column) {
            layout.positions.emplace_back(x, y);
            x += layout.width + 3;
        }
        y += layout.height + 3;
    }
    return layout;
}

void PreviewPaging::next()
{
    if (thumbnails()) {
        // The step is taken whole or not at all. With 7 pages in 4 slots, page 1 goes to 5, and a
        // further step to 9 is refused.
        if (currentPage + slotCount <= imageCount)
            currentPage += slotCount;
    } else if (currentPage < imageCount) {
        ++currentPage;
    }
}

void PreviewPaging::previous()
{
    // Stepping back from page 3 with 4 slots lands on 1, not on -1, so the first page shown need
    // not be a multiple of the grid.
    if (thumbnails())
        currentPage = std::max(1, currentPage - slotCount);
    else if (currentPage > 1)
        --currentPage;
}

int PreviewPaging::lastShown() const
{
    // The last screen may be partly filled: from page 5 with 4 slots the sum gives 8, cut to 7
    // when there are 7 pages.
    return std::min(currentPage + (thumbnails() ? slotCount : 1) - 1, imageCount);
}

QString PreviewPaging::pageText() const
{
    if (!thumbnails() || slotCount == 1 || currentPage == imageCount)
        return QStringLiteral("Page %1 of %2").arg(currentPage).arg(imageCount);
    return QStringLiteral("Pages %1-%2 of %3").arg(currentPage).arg(lastShown()).arg(imageCount);
}

double zoomModifier(ZoomMode mode, double windowWidth, int imageWidth, double previous)
{
    switch (mode) {
    case ZoomMode::PageWidth:
        // A window 300 wide and a page 200 wide give 1.5. Without a page width the old scale
        // stays, which also avoids dividing by zero.
        return imageWidth > 0 ? windowWidth / imageWidth : previous;
    case ZoomMode::Zoom50:
        return 0.5;
    case ZoomMode::Zoom75:
        return 0.75;
    case ZoomMode::Zoom100:
        return 1.0;
    case ZoomMode::Zoom200:
        return 2.0;
    case ZoomMode::Zoom300:
        return 3.0;
    case ZoomMode::NoZoom:
        break;
    }
    return previous;
}

bool zoomScrollsSideways(ZoomMode mode)
{
    return mode != ZoomMode::PageWidth && mode != ZoomMode::NoZoom;
}

QString zoomText(ZoomMode mode)
{
    switch (mode) {
    case ZoomMode::NoZoom:
        return QStringLiteral("No Zoom");
    case ZoomMode::PageWidth:
        return QStringLiteral("Zoom (Page Width)");
    case ZoomMode::Zoom50:
        return QStringLiteral("Zoom (50%)");
    case ZoomMode::Zoom75:
        return QStringLiteral("Zoom (75%)");
    case ZoomMode::Zoom100:
        return QStringLiteral("Zoom (100%)");
    case ZoomMode::Zoom200:
        return QStringLiteral("Zoom (200%)");
    case ZoomMode::Zoom300:
        return QStringLiteral("Zoom (300%)");
    }
    return QString();
}

QStringList zoomPopupItems(ZoomMode current)
{
    static const char* const names[] = { "No Zoom", "Page Width", "50%", "75%", "100%", "200%", "300%" };
    QStringList items;
    // The index is cast to ZoomMode, so the names must stay in the enum's order and the count of 7
    // must match both.
    for (int i = 0; i < 7; ++i) {
        const QChar mark = ZoomMode(i) == current ? QLatin1Char('+') : QLatin1Char('-');
        items << mark + QString::fromLatin1(names[i]);
        // The separator follows the first item, so the list has eight entries for seven modes.
        if (i == 0)
            items << QStringLiteral("-");
    }
    return items;
}

} // namespace panelry
