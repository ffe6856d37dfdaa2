// SPDX-License-Identifier: GPL-3.0-or-later
// Table models of the statistics window: the rows of a grouping with their four
// figures, and the most valuable entries. Both sort on their numbers, not on the
// texts shown, through SortRole.
#pragma once

#include "stats/statstables.h"

#include <QAbstractTableModel>

namespace panelry {

inline constexpr int SortRole = Qt::UserRole + 1;

class GroupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(StatsTable table);
    const StatsTable& table() const { return m_table; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StatsTable m_table;
};

class ValuableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ValuableModel(const Captions& captions, QObject* parent = nullptr);

    void setEntries(std::vector<ValuableEntry> entries);
    const std::vector<ValuableEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_headings;
    std::vector<ValuableEntry> m_entries;
};

} // namespace panelry
