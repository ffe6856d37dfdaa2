// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browselists.h"

#include <algorithm>

namespace panelry {

// Holds the rows behind the browse list and keeps the list model in step with them. m_base points
// at the full list or at the tab list, which find results share; the model is bound to that list
// directly or, while a filter is set, to m_filtered, a copy of the rows let through. Single-row
// changes to the base list are mirrored into that copy. New rows may sit unsorted at the end of a
// list, so counts of appended rows mark where its sorted part stops.
BrowseLists::BrowseLists()
{
    m_model.bind(&m_all.rows(), ShownLine::Title);
}

// Without a filter the model reads `rows` itself; with one, m_filtered is refilled from them and
// shown instead. m_base is set either way, so that lifting the filter finds the list to go back
// to.
void BrowseLists::bindShown(const RowList& rows, ShownLine shown)
{
    m_base = &rows;
    if (!m_admits) {
        m_model.bind(&rows, shown);
        return;
    }
    m_model.beginReplace();
    const int appended = baseIsAll() ? m_all.appended() : &rows == &m_tab ? m_tabAppended : 0;
    selectFiltered(rows, appended);
    m_model.endReplace();
    m_model.bind(&m_filtered, shown);
}

// Runs before the row goes into a list: m_keep must already name it when the filter is asked about
// it. Saving the same entry again changes nothing here, as the old and new positions are equal; -1
// means that no row is kept.
void BrowseLists::entering(const ListRow& row)
{
    const qint64 before = m_keep;
    m_keep = row.pointer;
    // The row kept until now stays only if the filter lets it through.
    if (isFiltered() && before >= 0 && before != m_keep) {
        const auto it = std::find_if(
            m_filtered.begin(), m_filtered.end(), [before](const ListRow& r) { return r.pointer == before; });
        if (it != m_filtered.end() && !m_admits(*it))
            mirrorRemove(before);
    }
    for (const auto& observer : m_entering)
        observer(row);
}

void BrowseLists::selectFiltered(const RowList& from, int appended)
{
    // Refilled in the room it already has: a keystroke at a time, a fresh list
    // each time would leave the heap full of freed ones.
    m_filtered.clear();
    if (m_filtered.capacity() < from.size())
        m_filtered.reserve(
            size_t(std::count_if(from.begin(), from.end(), [this](const ListRow& r) { return passes(r); })));
    int keptAppended = 0;
    // Rows from this index on are the unsorted tail. With 10 rows, 2 of them appended, it is 8: if
    // rows 3 and 9 pass, the copy has two rows and one counts as appended.
    const size_t sorted = from.size() - size_t(std::clamp(appended, 0, int(from.size())));
    for (size_t i = 0; i < from.size(); ++i) {
        if (!passes(from[i]))
            continue;
        m_filtered.push_back(from[i]);
        if (i >= sorted)
            ++keptAppended;
    }
    m_filteredAppended = keptAppended;
}

// An empty test lifts the filter. `narrower` is the caller's promise that the new test admits no
// row the last one refused: only the rows already shown are then tested, so a row wrongly promised
// away would stay missing.
void BrowseLists::setFilter(RowTest admits, bool narrower)
{
    const bool was = isFiltered();
    m_admits = std::move(admits);
    if (!m_admits) {
        m_filtered = RowList(); // its room too, not only its rows
        m_filteredAppended = 0;
        m_keep = -1;
        if (was)
            m_model.bind(m_base, m_model.shown());
        return;
    }
    m_keep = -1; // typing again applies the filter to every row
    if (!was || !narrower) {
        bindShown(*m_base, m_model.shown());
        return;
    }
    // The rows shown go on from the last result, kept in place.
    m_model.beginReplace();
    const size_t sorted = m_filtered.size() - size_t(m_filteredAppended);
    int appended = 0;
    size_t to = 0;
    for (size_t i = 0; i < m_filtered.size(); ++i) {
        if (!passes(m_filtered[i]))
            continue;
        // Rows let through close up towards the front in their old order; the check avoids moving
        // a row onto itself.
        if (to != i)
            m_filtered[to] = std::move(m_filtered[i]);
        ++to;
        appended += i >= sorted ? 1 : 0;
    }
    m_filtered.erase(m_filtered.begin() + qsizetype(to), m_filtered.end());
    m_filteredAppended = appended;
    m_model.endReplace();
}

void BrowseLists::refilter()
{
    if (isFiltered())
        bindShown(*m_base, m_model.shown());
}

void BrowseLists::mirrorRemove(qint64 pointer)
{
    // From the end, so an erased row does not shift those still to be looked at.
    for (int i = int(m_filtered.size()) - 1; i >= 0; --i) {
        if (m_filtered[size_t(i)].pointer != pointer)
            continue;
        m_model.beginRemove(i, i);
        // Tested against the size before the erase: of 5 rows with 1 appended, only row 4 belongs
        // to the tail.
        if (i >= int(m_filtered.size()) - m_filteredAppended)
            --m_filteredAppended;
        m_filtered.erase(m_filtered.begin() + i);
        m_model.endRemove();
    }
}

void BrowseLists::mirrorInsert(const ListRow& row)
{
    if (!passes(row))
        return;
    ListRow copy = row;
    if (!baseIsAll())
        copy.category.clear();
    // The new row goes into the sorted part, after its equals and ahead of the appended tail, so
    // the tail's count stays as it is.
    const int sorted = int(m_filtered.size()) - m_filteredAppended;
    const int at = m_model.shown() == ShownLine::Find
        ? int(std::upper_bound(m_filtered.begin(), m_filtered.begin() + sorted, copy,
                  [](const ListRow& a, const ListRow& b) { return comparePadded(a.sortKey, b.sortKey) < 0; })
            - m_filtered.begin())
        : placeAfterEqualLines(m_filtered, sorted, m_model.shown(), copy);
    m_model.beginInsert(at);
    m_filtered.insert(m_filtered.begin() + at, std::move(copy));
    m_model.endInsert();
}

// Replaces all the lists and drops the filter, ending on the full list. The observers run last,
// when the lists and the model's binding are complete.
void BrowseLists::rebuild(RowList rows, ShownLine order, std::vector<QString> categories, std::vector<QString> artists,
    AllQueue::Checked checked)
{
    const bool filtered = isFiltered();
    m_admits = {};
    m_filtered = RowList(); // its room too, not only its rows
    m_filteredAppended = 0;
    m_keep = -1;
    m_model.beginReplace();
    m_tab.clear();
    m_tabSorted = true;
    m_tabAppended = 0;
    m_all.rebuild(std::move(rows), order, checked);
    m_categories.rebuild(std::move(categories));
    m_artists.rebuild(std::move(artists));
    m_model.endReplace();
    bindShown(m_all.rows(), order);
    (void)filtered;
    for (const auto& observer : m_rebuilt)
        observer();
}

// Replaces only the full list; the filter stays and is applied again. The tab list keeps its old
// rows until buildTabQueue runs, as orderToggled does for a category tab.
void BrowseLists::rebuildAll(RowList rows, ShownLine order, AllQueue::Checked checked)
{
    const bool shown = allIsActive();
    if (shown)
        m_model.beginReplace();
    m_all.rebuild(std::move(rows), order, checked);
    if (shown)
        m_model.endReplace();
    if (baseIsAll())
        refilter();
}

void BrowseLists::clear()
{
    rebuild({}, ShownLine::Title, {}, {});
}

RowList BrowseLists::clearForRefill()
{
    m_model.beginReplace();
    // Taken before clear(), which would put an empty list in its place.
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
    // Find results may come in any order; this decides whether findShown may use the ordered
    // search on them.
    m_tabSorted = isInOrder(m_tab, ShownLine::Find);
    m_tabAppended = 0;
    m_model.endReplace();
    bindShown(m_tab, ShownLine::Find);
}

// Returns the row's index in the full list, which under a filter or on a tab is not its row on
// screen.
int BrowseLists::insertQueue(ListRow row)
{
    entering(row);
    const bool shown = allIsActive();
    const int at = m_all.insertionIndex(row);
    // The filtered rows follow once the list is as it will be, so the count
    // that their change shows is right.
    const ListRow copy = isFiltered() && baseIsAll() ? row : ListRow {};
    if (shown)
        m_model.beginInsert(at);
    m_all.insert(std::move(row));
    if (shown)
        m_model.endInsert();
    if (isFiltered() && baseIsAll())
        mirrorInsert(copy);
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
    const bool mirror = isFiltered() && baseIsAll();
    for (int index : descending) { // descending, so later indexes stay right
        // Read before the removal, after which this index names another row or none.
        const qint64 pointer = m_all.rows()[size_t(index)].pointer;
        if (shown)
            m_model.beginRemove(index, index);
        m_all.removeAt(index);
        if (shown)
            m_model.endRemove();
        if (mirror)
            mirrorRemove(pointer);
    }
}

// The ordered search needs the whole list sorted, so a single appended row forces the plain walk.
// A filtered copy takes its order from its base and can be in order even when the base's appended
// rows were filtered out.
int BrowseLists::findShown(QStringView line) const
{
    const bool inOrder = isFiltered() ? m_filteredAppended == 0 && (baseIsAll() || m_tabSorted)
        : allIsActive()               ? m_all.inOrder()
                                      : tabInOrder();
    return inOrder ? findLineInOrder(active(), shownLine(), line) : findLine(active(), shownLine(), line);
}

int BrowseLists::rowOfPointer(qint64 pointer, QStringView line) const
{
    if (allIsActive() && !line.isNull()) {
        const std::vector<int> rows = m_all.rowsOf(pointer, line); // descending
        // The indexes descend, so the last is the topmost row. When the line finds nothing,
        // because it belongs to another record, the walk below still looks for the position.
        if (!rows.empty())
            return rows.back();
    }
    const RowList& rows = active();
    const auto it
        = std::find_if(rows.begin(), rows.end(), [pointer](const ListRow& r) { return r.pointer == pointer; });
    return it == rows.end() ? -1 : int(it - rows.begin());
}

int BrowseLists::replaceQueue(qint64 pointer, QStringView line, ListRow row)
{
    const std::vector<int> gone = m_all.rowsOf(pointer, line);
    // Moving in place needs exactly one old row, inside the sorted part. With none, several or an
    // appended one, the old rows are removed and the new one is inserted afresh.
    if (gone.size() != 1 || gone.front() >= m_all.size() - m_all.appended()) {
        removeRows(gone);
        return insertQueue(std::move(row));
    }
    entering(row);
    if (isFiltered() && baseIsAll()) {
        mirrorRemove(pointer);
        mirrorInsert(row);
    }
    const int from = gone.front();
    int to = m_all.insertionIndex(row);
    // From row 2 to insertion index 5, the row ends at 4, since those between move up by one.
    if (to > from)
        --to; // counted without the row that goes
    m_all.moveRow(from, to, std::move(row));
    // The number of rows is unchanged, so only the span between the old and new places needs
    // showing again.
    if (allIsActive())
        m_model.rowsChanged(std::min(from, to), std::max(from, to));
    return to;
}

// Returns false when the tab has no rows left, on which BrowseController goes back to "ALL".
bool BrowseLists::updateTabQueue(QStringView category, qint64 removed, const ListRow* added)
{
    // Placing a single row relies on a tab sorted by the full list's order; find results are
    // sorted by another key.
    if (!m_tabSorted || m_model.shown() == ShownLine::Find)
        return buildTabQueue(category);
    const ShownLine order = m_all.order();
    const int sortedRows = int(m_tab.size()) - m_tabAppended;
    std::vector<int> gone;
    for (int i = int(m_tab.size()) - 1; i >= 0; --i)
        if (m_tab[size_t(i)].pointer == removed)
            gone.push_back(i);
    const bool shown = m_model.isBoundTo(m_tab);
    // An entry saved under another category leaves this tab, so there is only the removal to do.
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
        if (isFiltered() && !baseIsAll()) {
            mirrorRemove(removed);
            mirrorInsert(copy);
        }
        moveWithin(m_tab, from, to, std::move(copy));
        if (shown)
            m_model.rowsChanged(std::min(from, to), std::max(from, to));
        return true;
    }
    removeFromTab(removed);
    const int at = placeAfterEqualLines(m_tab, int(m_tab.size()) - m_tabAppended, order, copy);
    const ListRow mirrored = copy;
    if (shown)
        m_model.beginInsert(at);
    m_tab.insert(m_tab.begin() + at, std::move(copy));
    if (shown)
        m_model.endInsert();
    if (isFiltered() && !baseIsAll())
        mirrorInsert(mirrored);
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
    if (isFiltered() && m_base == &m_tab)
        mirrorRemove(pointer);
}

void BrowseLists::replaceInTab(qint64 pointer, ListRow row)
{
    removeFromTab(pointer);
    const bool shown = m_model.isBoundTo(m_tab);
    // insertBySortKey finds the place and inserts in one step, but the model must hear the index
    // before its list changes. The insertion is therefore made in a copy, which then replaces the
    // list.
    RowList probe = m_tab;
    const bool mirror = isFiltered() && m_base == &m_tab;
    const ListRow mirrored = mirror ? row : ListRow {};
    const int at = insertBySortKey(probe, std::move(row));
    if (shown)
        m_model.beginInsert(at);
    m_tab = std::move(probe);
    if (shown)
        m_model.endInsert();
    if (mirror)
        mirrorInsert(mirrored);
}

bool BrowseLists::buildTabQueue(QStringView category)
{
    const bool shown = m_model.isBoundTo(m_tab);
    if (shown)
        m_model.beginReplace();
    m_tab = rowsOfCategory(m_all, category);
    // The rows are picked from the full list, so the tab is in order only if that list is.
    m_tabSorted = m_all.inOrder();
    m_tabAppended = 0;
    if (shown)
        m_model.endReplace();
    if (m_base == &m_tab)
        refilter();
    return !m_tab.empty();
}

// Adds the row at the end of the list shown, without asking the filter, and to the base list as
// well. The tail counts grow with it, so later insertions still search only the sorted part. On a
// tab the full list is left alone.
int BrowseLists::appendToActive(ListRow row)
{
    entering(row);
    const int at = int(active().size());
    m_model.beginInsert(at);
    if (isFiltered()) {
        m_filtered.push_back(row);
        ++m_filteredAppended;
    }
    if (baseIsAll()) {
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
    // The filtered copy still has the old order and tail, so it is taken again from the sorted
    // list.
    if (baseIsAll())
        refilter();
}

} // namespace panelry
