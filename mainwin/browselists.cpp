// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browselists.h"

namespace panelry {

BrowseLists::BrowseLists()
{
    m_model.bind(&m_all.rows(), ShownLine::Title);
}

void BrowseLists::bindShown(const RowList& rows, ShownLine shown)
{
    m_model.bind(&rows, shown);
}

void BrowseLists::rebuild(RowList rows, ShownLine order, std::vector<QString> categories, std::vector<QString> artists)
{
    m_model.beginReplace();
    m_tab.clear();
    m_tabInOrder = true;
    m_all.rebuild(std::move(rows), order);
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
    m_tabInOrder = isInOrder(m_tab, ShownLine::Find);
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
    const bool inOrder = allIsActive() ? m_all.inOrder() : m_tabInOrder;
    return inOrder ? findLineInOrder(active(), shownLine(), line) : findLine(active(), shownLine(), line);
}

void BrowseLists::removeFromTab(qint64 pointer)
{
    const bool shown = m_model.isBoundTo(m_tab);
    for (int i = int(m_tab.size()) - 1; i >= 0; --i) {
        if (m_tab[size_t(i)].pointer != pointer)
            continue;
        if (shown)
            m_model.beginRemove(i, i);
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
    const int at = insertBySortKey(probe, row);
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
    m_tabInOrder = m_all.inOrder();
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
        m_tabInOrder = false;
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
