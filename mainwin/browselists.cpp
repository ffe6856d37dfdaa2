// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browselists.h"

#include <algorithm>

namespace panelry {

BrowseLists::BrowseLists()
{
    m_model.bind(&m_all.rows(), ShownLine::Title);
}

void BrowseLists::bindShown(const RowList& rows, ShownLine shown)
{
    m_model.bind(&rows, shown);
}

void BrowseLists::rebuild(RowList rows, ShownLine order, std::vector<QString> categories, std::vector<QString> artists,
    AllQueue::Checked checked)
{
    m_model.beginReplace();
    m_tab.clear();
    m_tabSorted = true;
    m_tabAppended = 0;
    m_all.rebuild(std::move(rows), order, checked);
    m_categories.rebuild(std::move(categories));
    m_artists.rebuild(std::move(artists));
    m_model.endReplace();
    bindShown(m_all.rows(), order);
}

void BrowseLists::rebuildAll(RowList rows, ShownLine order)
{
    const bool shown = allIsActive();
    if (shown)
        m_model.beginReplace();
    m_all.rebuild(std::move(rows), order);
    if (shown)
        m_model.endReplace();
}

void BrowseLists::clear()
{
    rebuild({}, ShownLine::Title, {}, {});
}

RowList BrowseLists::clearForRefill()
{
    m_model.beginReplace();
    RowList rows = m_all.takeEmptied();
    m_model.endReplace();
    clear();
    return rows;
}

void BrowseLists::showAll()
{
    bindShown(m_all.rows(), m_all.order());
}

void BrowseLists::showTab()
{
    bindShown(m_tab, m_all.order());
}

void BrowseLists::showFind(RowList results)
{
    m_model.beginReplace();
    m_tab = std::move(results);
    m_tabSorted = isInOrder(m_tab, ShownLine::Find);
    m_tabAppended = 0;
    m_model.endReplace();
    bindShown(m_tab, ShownLine::Find);
}

int BrowseLists::insertQueue(ListRow row)
{
    const bool shown = allIsActive();
    const int at = m_all.insertionIndex(row);
    if (shown)
        m_model.beginInsert(at);
    m_all.insert(std::move(row));
    if (shown)
        m_model.endInsert();
    return at;
}

void BrowseLists::deleteQueue(qint64 pointer)
{
    removeRows(m_all.rowsOf(pointer));
}

void BrowseLists::deleteQueue(qint64 pointer, QStringView line)
{
    removeRows(m_all.rowsOf(pointer, line));
}

void BrowseLists::removeRows(const std::vector<int>& descending)
{
    const bool shown = allIsActive();
    for (int index : descending) { // descending, so later indexes stay right
        if (shown)
            m_model.beginRemove(index, index);
        m_all.removeAt(index);
        if (shown)
            m_model.endRemove();
    }
}

int BrowseLists::findShown(QStringView line) const
{
    const bool inOrder = allIsActive() ? m_all.inOrder() : tabInOrder();
    return inOrder ? findLineInOrder(active(), shownLine(), line) : findLine(active(), shownLine(), line);
}

int BrowseLists::rowOfPointer(qint64 pointer, QStringView line) const
{
    if (allIsActive() && !line.isNull()) {
        const std::vector<int> rows = m_all.rowsOf(pointer, line); // descending
        if (!rows.empty())
            return rows.back();
    }
    const RowList& rows = active();
    const auto it = std::find_if(rows.begin(), rows.end(), [pointer](const ListRow& r) { return r.pointer == pointer; });
    return it == rows.end() ? -1 : int(it - rows.begin());
}

int BrowseLists::replaceQueue(qint64 pointer, QStringView line, ListRow row)
{
    const std::vector<int> gone = m_all.rowsOf(pointer, line);
    if (gone.size() != 1 || gone.front() >= m_all.size() - m_all.appended()) {
        removeRows(gone);
        return insertQueue(std::move(row));
    }
    const int from = gone.front();
    int to = m_all.insertionIndex(row);
    if (to > from)
        --to; // counted without the row that goes
    m_all.moveRow(from, to, std::move(row));
    if (allIsActive())
        m_model.rowsChanged(std::min(from, to), std::max(from, to));
    return to;
}

bool BrowseLists::updateTabQueue(QStringView category, qint64 removed, const ListRow* added)
{
    if (!m_tabSorted || m_model.shown() == ShownLine::Find)
        return buildTabQueue(category);
    const ShownLine order = m_all.order();
    const int sortedRows = int(m_tab.size()) - m_tabAppended;
    std::vector<int> gone;
    for (int i = int(m_tab.size()) - 1; i >= 0; --i)
        if (m_tab[size_t(i)].pointer == removed)
            gone.push_back(i);
    const bool shown = m_model.isBoundTo(m_tab);
    if (!added || !equalPadded(added->category, category)) {
        removeFromTab(removed);
        return !m_tab.empty();
    }
    ListRow copy = *added;
    copy.category.clear();
    if (gone.size() == 1 && gone.front() < sortedRows) {
        const int from = gone.front();
        int to = placeAfterEqualLines(m_tab, sortedRows, order, copy);
        if (to > from)
            --to;
        moveWithin(m_tab, from, to, std::move(copy));
        if (shown)
            m_model.rowsChanged(std::min(from, to), std::max(from, to));
        return true;
    }
    removeFromTab(removed);
    const int at = placeAfterEqualLines(m_tab, int(m_tab.size()) - m_tabAppended, order, copy);
    if (shown)
        m_model.beginInsert(at);
    m_tab.insert(m_tab.begin() + at, std::move(copy));
    if (shown)
        m_model.endInsert();
    return true;
}

void BrowseLists::removeFromTab(qint64 pointer)
{
    const bool shown = m_model.isBoundTo(m_tab);
    for (int i = int(m_tab.size()) - 1; i >= 0; --i) {
        if (m_tab[size_t(i)].pointer != pointer)
            continue;
        if (shown)
            m_model.beginRemove(i, i);
        if (i >= int(m_tab.size()) - m_tabAppended)
            --m_tabAppended;
        m_tab.erase(m_tab.begin() + i);
        if (shown)
            m_model.endRemove();
    }
}

void BrowseLists::replaceInTab(qint64 pointer, ListRow row)
{
    removeFromTab(pointer);
    const bool shown = m_model.isBoundTo(m_tab);
    RowList probe = m_tab;
    const int at = insertBySortKey(probe, std::move(row));
    if (shown)
        m_model.beginInsert(at);
    m_tab = std::move(probe);
    if (shown)
        m_model.endInsert();
}

bool BrowseLists::buildTabQueue(QStringView category)
{
    const bool shown = m_model.isBoundTo(m_tab);
    if (shown)
        m_model.beginReplace();
    m_tab = rowsOfCategory(m_all, category);
    m_tabSorted = m_all.inOrder();
    m_tabAppended = 0;
    if (shown)
        m_model.endReplace();
    return !m_tab.empty();
}

int BrowseLists::appendToActive(ListRow row)
{
    const int at = int(active().size());
    m_model.beginInsert(at);
    if (allIsActive()) {
        m_all.append(std::move(row));
    } else {
        m_tab.push_back(std::move(row));
        ++m_tabAppended;
    }
    m_model.endInsert();
    return at;
}

void BrowseLists::sortAll()
{
    // A save inserts its row at the sorted place, so the rows are in order
    // unless a new entry's line was appended and is still there.
    if (m_all.inOrder())
        return;
    const bool shown = allIsActive();
    if (shown)
        m_model.beginReplace();
    m_all.sort();
    if (shown)
        m_model.endReplace();
}

} // namespace panelry
