// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/uniformlist.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <map>

namespace panelry {

namespace {

// A screen reader meets the list as a list box of lines. Qt's own interface for a
// table view would give a one-column table with numbered row headers.
class ListLine : public QAccessibleInterface {
public:
    ListLine(UniformListView* view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    // A line stays valid as long as the model has its row: when a list of ten rows shrinks to
    // four, the line for row 7 turns invalid, and its text, rectangle and state answer
    // accordingly.
    bool isValid() const override { return m_view && index().isValid(); }
    // No QObject stands behind a line, so Qt cannot tie the interface's life to one; LinesList
    // registers the lines and deletes them itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? index().data(Qt::DisplayRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect is in viewport coordinates, while a screen reader expects screen coordinates.
        const QRect shown = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = state.focusable = true;
        state.selected
            = m_view->selectionModel() && m_view->selectionModel()->isRowSelected(m_row, m_view->rootIndex());
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        // A line only partly scrolled out still meets the viewport and counts as visible.
        state.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
        return state;
    }

private:
    QModelIndex index() const
    {
        return m_view && m_view->model() ? m_view->model()->index(m_row, 0, m_view->rootIndex()) : QModelIndex();
    }

    // Turns null when the view is destroyed, so a line still held by a reader becomes invalid
    // instead of reaching a dead widget.
    QPointer<UniformListView> m_view;
    // The position, not the item: after an insertion above it, the same line speaks whatever item
    // now stands at this row.
    int m_row;
};

// Presents the view as a list whose children are its model's rows. Lines are made on demand
// through child(), which childAt() and focusChild() also use, so one row has the same interface
// whichever way a reader reaches it.
class LinesList : public QAccessibleWidget {
public:
    explicit LinesList(UniformListView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }
    ~LinesList() override
    {
        // Registered interfaces belong to Qt's cache and are deleted by id, not by pointer. This
        // loop removes every line this list has registered.
        for (const auto& [row, id] : m_lines)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const auto* view = static_cast<const UniformListView*>(widget());
        return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
    }
    // The interface of a line is made when first asked for and kept: a reader
    // tells lines apart by their interface.
    QAccessibleInterface* child(int row) const override
    {
        // Checked against the model's present row count before the map is searched, so a line kept
        // for a row that is now gone is not handed out.
        if (row < 0 || row >= childCount())
            return nullptr;
        if (const auto found = m_lines.find(row); found != m_lines.end())
            return QAccessible::accessibleInterface(found->second);
        auto* line = new ListLine(static_cast<UniformListView*>(widget()), row);
        // Registering passes the line to Qt's cache; only the id is kept here.
        m_lines[row] = QAccessible::registerAccessibleInterface(line);
        return line;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only among lines child() has made, so the cost grows with the lines a reader has
        // met, not with the rows of the model.
        for (const auto& [row, id] : m_lines)
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto* view = static_cast<const UniformListView*>(widget());
        // A point below the last row hits no index, and the answer is null.
        const QModelIndex at = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto* view = static_cast<const UniformListView*>(widget());
        return view->hasFocus() && view->currentIndex().isValid() ? child(view->currentIndex().row()) : nullptr;
    }

private:
    mutable std::map<int, QAccessible::Id> m_lines;
};

QAccessibleInterface* linesListFactory(const QString& className, QObject* object)
{
    // The class name comes from the meta-object and includes the namespace; the cast below relies
    // on this match.
    if (className != QLatin1String("panelry::UniformListView") || !object || !object->isWidgetType())
        return nullptr;
    return new LinesList(static_cast<UniformListView*>(object));
}

} // namespace

UniformListView::UniformListView(QWidget* parent)
    : QTableView(parent)
{
    // Installed by the first list constructed, and once for the process, so the factory is in
    // place before a reader can ask about a finished view.
    static const bool spokenAsList = [] {
        QAccessible::installFactory(linesListFactory);
        return true;
    }();
    (void)spokenAsList;
    horizontalHeader()->hide();
    // Lets the last column fill the width of the view.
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
    // QTableView's own Home and End move along the row to its first or last column; here they go
    // to the first or last line. With 500 rows, End gives row 499. An empty model gives an invalid
    // index, as there is no line to move to.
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
    // Both values fitRowHeight() reads can change here: the line height with the font, the margin
    // with the style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

void UniformListView::fitRowHeight()
{
    // One line of the list's font with the margins an item view draws around it.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    // The margin counts above and below: a font 17 pixels high with a margin of 1 gives rows of
    // 19.
    const int height = fontMetrics().height() + 2 * margin;
    verticalHeader()->setMinimumSectionSize(height);
    // Sections are Fixed, so the rows take this one height and none is measured by its contents.
    verticalHeader()->setDefaultSectionSize(height);
}

} // namespace panelry
