// SPDX-License-Identifier: GPL-3.0-or-later
// The entry list's model: a view over whichever row list is active (AllQueue or
// TabQueue) showing one of its line columns. It owns no rows; whoever changes
// the active list tells the model through the notify* calls around the change.
#pragma once

#include "mainwin/browsequeues.h"

#include <QAbstractListModel>
#include <functional>

namespace panelry {

class BrowseModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PointerRole = Qt::UserRole + 1, KeyTypeRole };

    explicit BrowseModel(QObject* parent = nullptr);

    // Shows `rows` (which must outlive the binding) by the line `shown`.
    void bind(const RowList* rows, ShownLine shown);
    const RowList* rows() const { return m_rows; }
    ShownLine shown() const { return m_shown; }
    bool isBoundTo(const RowList& rows) const { return m_rows == &rows; }

    // The view asks for the index of every row each time it lays the list out,
    // so this is no more than a bounds check.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Bracket changes of the bound list.
    void beginInsert(int row);
    void endInsert();
    void beginRemove(int first, int last);
    void endRemove();
    void beginReplace();
    void endReplace();
    // Rows first..last show other entries than before; the count is unchanged.
    void rowsChanged(int first, int last);
    // True while the rows change, including the signals that follow the change
    // (a view moving its current row then is not the user choosing a row).
    bool isChanging() const { return m_changing > 0; }

    // Roles the lines themselves do not answer (a mark, its tooltip).
    std::function<QVariant(const ListRow&, int role)> moreData;

private:
    const RowList* m_rows = nullptr;
    ShownLine m_shown = ShownLine::Title;
    int m_changing = 0;
};

} // namespace panelry
