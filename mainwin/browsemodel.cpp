// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browsemodel.h"

namespace panelry {

// Presents a row list owned elsewhere to Qt views, reading one line of each row on demand. The
// owner changes rows between a begin call and its matching end call, or calls rowsChanged after
// replacing rows in place. Both raise m_changing while Qt's signals go out, which isChanging()
// reports.
BrowseModel::BrowseModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void BrowseModel::bind(const RowList* rows, ShownLine shown)
{
    // List and line change inside one reset, so views never read new rows by the old line.
    beginReplace();
    m_rows = rows;
    m_shown = shown;
    endReplace();
}

void BrowseModel::beginInsert(int row)
{
    // Raised first, because beginInsertRows already signals the views.
    ++m_changing;
    beginInsertRows({}, row, row);
}

void BrowseModel::endInsert()
{
    endInsertRows();
    --m_changing;
}

void BrowseModel::beginRemove(int first, int last)
{
    ++m_changing;
    beginRemoveRows({}, first, last);
}

void BrowseModel::endRemove()
{
    endRemoveRows();
    --m_changing;
}

void BrowseModel::beginReplace()
{
    ++m_changing;
    beginResetModel();
}

void BrowseModel::endReplace()
{
    endResetModel();
    --m_changing;
}

QModelIndex BrowseModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || !m_rows || row < 0 || row >= int(m_rows->size()))
        return {};
    return createIndex(row, 0);
}

void BrowseModel::rowsChanged(int first, int last)
{
    // An empty range, such as 3 to 2, signals nothing.
    if (first > last)
        return;
    ++m_changing;
    emit dataChanged(index(first), index(last), { Qt::DisplayRole, Qt::AccessibleTextRole, PointerRole, KeyTypeRole });
    --m_changing;
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return int(m_rows->size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    // checkIndex also tests the row against rowCount(), keeping the subscript below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !m_rows)
        return {};
    const ListRow& row = (*m_rows)[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.line(m_shown);
    case PointerRole:
        return row.pointer;
    case KeyTypeRole:
        return int(row.keyType);
    default:
        // Calling an empty std::function would throw, hence the test.
        return moreData ? moreData(row, role) : QVariant();
    }
}

} // namespace panelry
