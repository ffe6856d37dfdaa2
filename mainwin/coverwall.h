// SPDX-License-Identifier: GPL-3.0-or-later
// The wall of covers: the entry list's rows as a grid of cover thumbnails with
// their lines beneath, in list order, over the same model and the same
// selection as the list, so tabs, letters, filter and the shown entry are the
// list's own. A row's place is its number divided by the columns, so a wall of
// hundreds of thousands of rows lays nothing out; only the covers in sight are
// asked for, and they come from worker threads.
#pragma once

#include "mainwin/thumbnails.h"

#include <QAbstractItemView>
#include <QHash>
#include <QObject>
#include <functional>

namespace panelry {

class MainWindow;

class CoverWallView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit CoverWallView(QWidget* parent = nullptr);

    // The absolute picture path of the entry at a record position; empty when none.
    std::function<QString(qint64)> pictureOf;
    ThumbnailLoader& thumbnails() { return m_thumbnails; }

    QSize cellSize() const;
    int columns() const;
    // The model rows in sight, first to last (-1, -1 when none).
    std::pair<int, int> rowsInSight() const;
    // Whether every cover in sight is shown as it will stay (thumbnail or card).
    bool settled() const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    void paintCell(QPainter& painter, const QModelIndex& index, const QRect& rect);
    void askForCoversInSight();

    ThumbnailLoader m_thumbnails;
};

// The switch between the list and the wall, and the wall's picture paths.
class CoverWall : public QObject {
    Q_OBJECT
public:
    explicit CoverWall(MainWindow& window);

    CoverWallView* view() const { return m_view; }
    bool isShown() const;
    void show(bool shown);
    // Lets go of the picture paths and thumbnails held in memory.
    void forget();

private:
    QString pictureOf(qint64 position);

    MainWindow& m_window;
    CoverWallView* m_view = nullptr;
    QHash<qint64, QString> m_pictures; // by record position: a version never changes
};

} // namespace panelry
