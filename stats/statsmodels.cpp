// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statsmodels.h"

namespace panelry {

namespace {

// Feeds two read-only tables to Qt views: one row per StatsRow and one row per valuable entry.
// Each setter swaps in a whole new table inside a model reset, and row counts, cells and headers
// are then answered from it. Shown amounts are formatted on request, while the stored figures stay
// whole numbers.
QVariant alignmentOf(int column, int firstNumberColumn)
{
    return column >= firstNumberColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

// The reset makes attached views drop their indexes and ask for the rows again, so the swap has to
// lie between the two calls.
void GroupTableModel::setTable(StatsTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int GroupTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int GroupTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(std::size(AllMeasures));
}

QVariant GroupTableModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes of another model or outside the current rows, which keeps the unchecked
    // vector access below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StatsRow& row = m_table.rows[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return alignmentOf(column, 1);
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    if (column == 0)
        return row.label;
    // Column 0 is the label, so column 1 reads AllMeasures[0], Entries, and column 4 reads Gain.
    const Measure measure = AllMeasures[column - 1];
    // As numbers 20000 sorts below 100000; as texts "$1,000.00" would come before "$200.00".
    if (role == SortRole)
        return measureOf(row.figures, measure);
    return measureText(row.figures, measure);
}

QVariant GroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? m_table.heading : measureName(AllMeasures[section - 1]);
}

ValuableModel::ValuableModel(const Captions& captions, QObject* parent)
    : QAbstractTableModel(parent)
{
    // The order has to match the columns in data: title, issue, publisher, value, buy price, then
    // gain. The number of headings also sets columnCount.
    for (int slot : { 1, 7, 3, 8, 14 })
        m_headings << captions.field[size_t(slot)].trimmed();
    m_headings << measureName(Measure::Gain);
}

void ValuableModel::setEntries(std::vector<ValuableEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int ValuableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ValuableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ValuableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ValuableEntry& e = m_entries[size_t(index.row())];
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return alignmentOf(column, 3);
    if (role != Qt::DisplayRole && role != SortRole)
        return {};
    switch (column) {
    case 0:
        return e.title;
    case 1:
        return e.issue;
    case 2:
        return e.publisher;
    default:
        break;
    }
    // Columns 3 to 5: a value of 5000 bought for 6200 gives -1200 in column 5.
    const qint64 amount = column == 3 ? e.value : column == 4 ? e.buyPrice : e.value - e.buyPrice;
    return role == SortRole ? QVariant(amount) : QVariant(amountText(amount));
}

QVariant ValuableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headings[section];
}

} // namespace panelry
