// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/coverwall.h"

#include "catalog/catalogrecord.h"
#include "mainwin/browsemodel.h"
#include "mainwin/mainwindow.h"
#include "widgets/uniformlist.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextOption>
#include <cmath>

namespace panelry {

namespace {

// Draws the entry list's rows as a grid of covers and switches between that grid and the list.
// Geometry is computed on demand from the row number, the column count and the scroll bar's pixel
// value, so painting, hit testing and keyboard moves share the same arithmetic. Each paint asks
// the loader for the covers in sight and draws what is there; the loader's ready signal brings on
// the next paint. CoverWall supplies picture paths from the open catalogue through the pictureOf
// callback and remembers them until the lists are rebuilt.
constexpr int CoverSide = 96; // pixels: two covers side by side in the list's place
constexpr int Gap = 6;

} // namespace

CoverWallView::CoverWallView(QWidget* parent)
    : QAbstractItemView(parent)
{
    setObjectName(QStringLiteral("CoverWall"));
    setAccessibleName(QStringLiteral("Covers"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is always present, so the viewport keeps its width however many rows there are. If
    // the bar came and went, the column count could change with it, and with that the number of
    // lines the bar was shown for.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With the viewport as context object, the repaint runs in the viewport's thread, whichever
    // thread emits ready.
    connect(&m_thumbnails, &ThumbnailLoader::ready, viewport(), [this] { viewport()->update(); });
}

// Follows the view's font: 108 pixels wide, and with a line spacing of 16 it is 96 + 32 + 18 = 146
// high. The two text lines are the room paintCell writes into.
QSize CoverWallView::cellSize() const
{
    const int lines = fontMetrics().lineSpacing() * 2;
    return { CoverSide + 2 * Gap, CoverSide + lines + 3 * Gap };
}

// Never less than 1, because other methods divide by it. A viewport 250 wide gives 250 / 108 = 2.
int CoverWallView::columns() const
{
    return std::max(1, viewport()->width() / cellSize().width());
}

int CoverWallView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect CoverWallView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || !model())
        return {};
    const QSize cell = cellSize();
    const int cols = columns();
    // The columns stand in the middle of the width.
    const int left = (viewport()->width() - cols * cell.width()) / 2;
    return { left + index.row() % cols * cell.width(), index.row() / cols * cell.height() - verticalOffset(),
        cell.width(), cell.height() };
}

QModelIndex CoverWallView::indexAt(const QPoint& point) const
{
    if (!model())
        return {};
    const QSize cell = cellSize();
    const int cols = columns();
    const int left = (viewport()->width() - cols * cell.width()) / 2;
    const int x = point.x() - left;
    const int y = point.y() + verticalOffset();
    // Tested before dividing: integer division rounds towards zero, so a point just left of the
    // grid would otherwise land in column 0.
    if (x < 0 || y < 0 || x >= cols * cell.width())
        return {};
    return model()->index(y / cell.height() * cols + x / cell.width(), 0);
}

// Counts whole lines, including those cut by the top or bottom edge. With 10 rows in 2 columns,
// cells 146 high, offset 200 and a viewport of 300, the result is rows 2 to 7. An offset that
// still points past the last row gives -1, -1, on which the callers' loops end at once.
std::pair<int, int> CoverWallView::rowsInSight() const
{
    if (!model() || model()->rowCount() == 0)
        return { -1, -1 };
    const int height = cellSize().height();
    const int cols = columns();
    const int first = verticalOffset() / height * cols;
    const int last
        = std::min(model()->rowCount() - 1, (verticalOffset() + viewport()->height()) / height * cols + cols - 1);
    return first <= last ? std::pair { first, last } : std::pair { -1, -1 };
}

void CoverWallView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int height = cellSize().height();
    const int top = index.row() / columns() * height;
    const int shown = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    const bool above = top < bar->value();
    const bool below = top + height > bar->value() + shown;
    // Near either end the centred value may fall outside the bar's range, and setValue clamps it.
    // With the default hint, a cell already wholly in sight moves nothing.
    if (hint == PositionAtCenter)
        bar->setValue(top - (shown - height) / 2);
    else if (hint == PositionAtTop || (hint != PositionAtBottom && above))
        bar->setValue(top);
    else if (hint == PositionAtBottom || below)
        bar->setValue(top + height - shown);
}

QModelIndex CoverWallView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!model() || model()->rowCount() == 0)
        return {};
    const int count = model()->rowCount();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0);
    const int cols = columns();
    // A page is the number of whole lines that fit, at least one, times the columns: 300 / 146 = 2
    // lines, so 4 rows in 2 columns.
    const int page = std::max(1, viewport()->height() / cellSize().height()) * cols;
    int row = current.row();
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        row -= 1;
        break;
    case MoveRight:
    case MoveNext:
        row += 1;
        break;
    case MoveUp:
        row = row >= cols ? row - cols : row;
        break;
    // Stays put when no row lies directly beneath. Of 5 rows in 2 columns, row 3 does not move,
    // although row 4 stands on the next line.
    case MoveDown:
        row = row + cols < count ? row + cols : row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    }
    // Left and right run on from one line to the next; the clamp stops them, and the page moves,
    // at the first and last row.
    return model()->index(std::clamp(row, 0, count - 1), 0);
}

// The view selects single entries, so only the rectangle's top left corner counts. A point outside
// the grid leaves the selection as it was.
void CoverWallView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags)
{
    const QModelIndex index = indexAt(rect.topLeft());
    if (index.isValid())
        selectionModel()->select(index, flags);
}

QRegion CoverWallView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const auto [first, last] = rowsInSight();
    // Each range is cut to the rows in sight, so a selection over a huge list costs no more than
    // one screenful.
    for (const QItemSelectionRange& range : selection)
        for (int row = std::max(range.top(), first); row <= std::min(range.bottom(), last); ++row)
            region += visualRect(model()->index(row, 0));
    return region;
}

void CoverWallView::updateGeometries()
{
    // Lines, rounded up: 5 rows in 2 columns make (5 + 1) / 2 = 3.
    const int rows = model() ? (model()->rowCount() + columns() - 1) / columns() : 0;
    const int height = cellSize().height();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, rows * height - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(height / 3);
    QAbstractItemView::updateGeometries();
}

void CoverWallView::resizeEvent(QResizeEvent* event)
{
    // A new width can change the column count and so the number of lines, which makes the scroll
    // range stale.
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void CoverWallView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void CoverWallView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The model still counts the rows at this point. The delayed layout measures the scroll range
    // later, when they are gone, and several changes in a row cost only one layout.
    scheduleDelayedItemsLayout();
}

void CoverWallView::reset()
{
    QAbstractItemView::reset();
    scheduleDelayedItemsLayout();
}

void CoverWallView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // A cell's size does not depend on its data, so a repaint is enough and no layout is needed.
    viewport()->update();
}

bool CoverWallView::settled() const
{
    const auto [first, last] = rowsInSight();
    for (int row = first; row >= 0 && row <= last; ++row) {
        const qint64 position = model()->index(row, 0).data(BrowseModel::PointerRole).toLongLong();
        const QString path = pictureOf ? pictureOf(position) : QString();
        // A cover is still on its way when it has a path but neither an image nor a recorded
        // failure. Entries without a path already show their final card.
        if (!path.isEmpty() && m_thumbnails.image(path).isNull() && !m_thumbnails.failed(path))
            return false;
    }
    return true;
}

void CoverWallView::askForCoversInSight()
{
    QStringList paths;
    const auto [first, last] = rowsInSight();
    for (int row = first; row >= 0 && row <= last; ++row) {
        const qint64 position = model()->index(row, 0).data(BrowseModel::PointerRole).toLongLong();
        if (const QString path = pictureOf ? pictureOf(position) : QString(); !path.isEmpty())
            paths << path;
    }
    // The loader gets the paths of all the rows in sight at each paint, in row order, whether or
    // not their thumbnails are already there.
    m_thumbnails.want(paths);
}

void CoverWallView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    if (!model())
        return;
    askForCoversInSight();
    const auto [first, last] = rowsInSight();
    for (int row = first; row >= 0 && row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0);
        paintCell(painter, index, visualRect(index));
    }
}

void CoverWallView::paintCell(QPainter& painter, const QModelIndex& index, const QRect& rect)
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const QPalette& pal = palette();
    if (selected)
        painter.fillRect(rect.adjusted(2, 2, -2, -2), pal.highlight());
    const QString line = index.data(Qt::DisplayRole).toString().trimmed();
    const QRect cover(rect.x() + Gap, rect.y() + Gap, CoverSide, CoverSide);
    const qint64 position = index.data(BrowseModel::PointerRole).toLongLong();
    const QString path = pictureOf ? pictureOf(position) : QString();
    const QImage thumb = path.isEmpty() ? QImage() : m_thumbnails.image(path);
    if (!thumb.isNull()) {
        // Fitted into the 96 pixel square and stood on its lower edge: a 120 by 60 thumbnail
        // becomes 96 by 48 and starts 48 pixels down.
        const QSize size = thumb.size().scaled(cover.size(), Qt::KeepAspectRatio);
        const QRect at(cover.x() + (cover.width() - size.width()) / 2, cover.y() + cover.height() - size.height(),
            size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(at, thumb);
    } else {
        // No picture, one that cannot be read, or one still coming: a plain card
        // with the title, dashed while its thumbnail is on its way.
        const bool coming = !path.isEmpty() && !m_thumbnails.failed(path);
        const QRect card = cover.adjusted(12, 0, -12, 0);
        painter.setPen(QPen(pal.mid().color(), 1, coming ? Qt::DashLine : Qt::SolidLine));
        painter.setBrush(coming ? pal.base() : pal.alternateBase());
        painter.drawRoundedRect(card.adjusted(0, 0, -1, -1), 4, 4);
        if (!coming) {
            painter.setPen(pal.text().color());
            QFont small = font();
            small.setPointSizeF(font().pointSizeF() * 0.9);
            painter.setFont(small);
            // The card shows only what comes before the first "(": "Alpha (1990)" becomes "Alpha".
            painter.drawText(card.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                index.data(Qt::DisplayRole).toString().section(u'(', 0, 0).trimmed());
            // The line beneath the cover uses the same painter and needs the normal font back.
            painter.setFont(font());
        }
    }
    const QRect text(rect.x() + 2, cover.bottom() + Gap / 2, rect.width() - 4, fontMetrics().lineSpacing() * 2);
    painter.setPen(selected ? pal.highlightedText().color() : pal.text().color());
    // The text may wrap once, so it is cut at twice the box width, less an average character for
    // the room a wrap can leave unused.
    const QString shown
        = fontMetrics().elidedText(line, Qt::ElideRight, text.width() * 2 - fontMetrics().averageCharWidth());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, shown);
    if (index == currentIndex() && hasFocus()) {
        painter.setPen(QPen(pal.highlight().color(), 1, Qt::DotLine));
        // Without this, the brush set for a card would fill the frame and cover the cell just
        // drawn.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

CoverWall::CoverWall(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    UniformListView* list = window.entryList();
    m_view = new CoverWallView(list->parentWidget());
    m_view->setFont(list->font());
    m_view->setModel(&window.lists().model());
    // setModel gave the view a selection model of its own. setSelectionModel accepts only one that
    // works on the same model, so setModel comes first, and it does not delete the one it
    // replaces.
    QItemSelectionModel* own = m_view->selectionModel();
    m_view->setSelectionModel(list->selectionModel()); // one selection for both views
    delete own;
    m_view->pictureOf = [this](qint64 position) { return pictureOf(position); };
    m_view->hide();
    window.lists().onRebuilt([this] { forget(); });
    if (QAction* action = window.action(QStringLiteral("ViewCovers"))) {
        action->setCheckable(true);
        connect(action, &QAction::toggled, this, [this](bool on) { show(on); });
    }
}

void CoverWall::forget()
{
    m_pictures.clear();
    m_view->thumbnails().forget();
}

// isVisible is also false while a parent widget is hidden, so the wall does not count as shown
// before its window is.
bool CoverWall::isShown() const
{
    return m_view->isVisible();
}

void CoverWall::show(bool shown)
{
    UniformListView* list = m_window.entryList();
    if (QAction* action = m_window.action(QStringLiteral("ViewCovers")); action && action->isChecked() != shown) {
        // show() can be called directly as well as by the action. Blocking the signal keeps
        // setChecked from calling show() a second time.
        const QSignalBlocker quiet(action);
        action->setChecked(shown);
    }
    // Noted before anything is hidden, because hiding a widget takes the focus away from it.
    const bool focused = list->hasFocus() || m_view->hasFocus();
    if (shown) {
        m_view->setGeometry(list->geometry());
        list->hide();
        m_view->show();
        m_view->raise();
        m_view->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
        if (focused || !m_window.focusWidget() || m_window.focusWidget() == m_window.entryList())
            m_view->setFocus(Qt::OtherFocusReason);
    } else {
        m_view->hide();
        list->show();
        // The selection is shared, so the current entry may have moved while the list was hidden.
        list->scrollTo(list->currentIndex());
        if (focused)
            list->setFocus(Qt::OtherFocusReason);
    }
}

QString CoverWall::pictureOf(qint64 position)
{
    if (const auto it = m_pictures.constFind(position); it != m_pictures.cend())
        return *it;
    CatalogFile& file = m_window.app().catalog;
    RecordFile::FieldValue value;
    QString path;
    if (file.isOpen() && file.readFieldAt(position, cf::GraphicFile, value)) {
        path = value.text.trimmed();
        // A relative path is the catalogue folder's, as for the form's picture.
        if (!path.isEmpty() && !QFileInfo(path).isAbsolute())
            path = QFileInfo(m_window.state().catalogPath).absoluteDir().filePath(path);
        if (!path.isEmpty())
            path = QFileInfo(path).absoluteFilePath();
    }
    // Empty answers are kept too, so an entry without a picture is read from the file once and not
    // at every paint. They last until forget().
    m_pictures.insert(position, path);
    return path;
}

} // namespace panelry
