// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/uniformlist.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>

namespace panelry {

UniformListView::UniformListView(QWidget* parent)
    : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list, as it leaves any list box.
    setTabKeyNavigation(false);
    // By rows, the scroll bar's range would be worked out row by row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fitRowHeight();
}

QModelIndex UniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if ((action == MoveHome || action == MoveEnd) && model()) {
        const int rows = model()->rowCount(rootIndex());
        if (rows == 0)
            return {};
        return model()->index(action == MoveHome ? 0 : rows - 1, 0, rootIndex());
    }
    return QTableView::moveCursor(action, modifiers);
}

void UniformListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

void UniformListView::fitRowHeight()
{
    // One line of the list's font with the margins an item view draws around it.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    const int height = fontMetrics().height() + 2 * margin;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

} // namespace panelry
