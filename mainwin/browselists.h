// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's lists in one place: AllQueue, TabQueue, CategoryQueue,
// ArtistQueue and which of the two row lists the entry list shows. Every change
// of the shown list goes through here, so the model always matches its rows.
#pragma once

#include "mainwin/browsemodel.h"
#include "mainwin/browsequeues.h"
#include "values/textpool.h"

namespace panelry {

class BrowseLists {
public:
    BrowseLists();

    BrowseModel& model() { return m_model; }
    const AllQueue& all() const { return m_all; }
    const RowList& tab() const { return m_tab; }
    const TextSet& categories() const { return m_categories; }
    const TextSet& artists() const { return m_artists; }

    // The active list and its shown line.
    const RowList& active() const { return *m_model.rows(); }
    bool allIsActive() const { return m_model.isBoundTo(m_all.rows()); }
    ShownLine shownLine() const { return m_model.shown(); }

    // Everything at once, as opening a file does; shows AllQueue.
    void rebuild(RowList rows, ShownLine order, std::vector<QString> categories, std::vector<QString> artists,
        AllQueue::Checked checked = AllQueue::Checked::No);
    // AllQueue alone, in a new order; the shown list is left to showAll/showTab.
    void rebuildAll(RowList rows, ShownLine order);
    void clear();
    // clear(), handing back AllQueue's old row list emptied: refilling it uses
    // the memory it already has instead of new pages.
    RowList clearForRefill();

    void showAll(); // AllQueue by its order's line
    void showTab(); // TabQueue by the same line
    void showFind(RowList results); // find results by their find line

    int insertQueue(ListRow row); // returns the row's index in AllQueue
    // Removes the rows of a position: every row of it, or given the entry's line
    // in AllQueue's order, the rows of it that show that line (and any appended
    // out of order), found without a walk over every row.
    void deleteQueue(qint64 pointer);
    void deleteQueue(qint64 pointer, QStringView line);
    // Both at once, as a save does: the rows of `pointer` (showing `line`) go and
    // `row` comes at its sorted place. When one row makes way for the other, the
    // list only hears that the rows between the two places changed: a view then
    // has nothing to lay out again, whatever the length of the list.
    int replaceQueue(qint64 pointer, QStringView line, ListRow row);
    // TabQueue kept in step with such a change of AllQueue (the rows of
    // `removed` gone, `added` in if it is of `category`), without building it
    // again; returns false when the category has no rows left.
    bool updateTabQueue(QStringView category, qint64 removed, const ListRow* added);
    // The first row of the shown list whose shown line equals `line`, or -1.
    int findShown(QStringView line) const;
    // The first row of the shown list that shows record `pointer`, or -1. Given
    // the line the record shows in AllQueue's order, "ALL" finds it by a binary
    // search; without it, or when the line is not the record's, by a walk.
    int rowOfPointer(qint64 pointer, QStringView line = {}) const;
    // Refills TabQueue from AllQueue; returns false when the category has no rows.
    bool buildTabQueue(QStringView category);
    // Removes the rows of a position from TabQueue (find results are no copy of AllQueue).
    void removeFromTab(qint64 pointer);
    // Puts `row` in place of the rows of `pointer` in TabQueue, at its find line's place.
    void replaceInTab(qint64 pointer, ListRow row);
    // Appends a row at the end of the shown list (a new entry's blank line).
    int appendToActive(ListRow row);
    // Re-sorts AllQueue in its order (after a save appended out of place).
    void sortAll();

    int insertCategory(const QString& category) { return m_categories.insert(category); }
    int insertArtist(const QString& artist) { return m_artists.insert(artist); }
    void removeCategory(int index) { m_categories.remove(index); }

    // Where the rows' lines are kept when the list is read from the file.
    TextPool& linePool() { return m_linePool; }

private:
    void bindShown(const RowList& rows, ShownLine shown);
    void removeRows(const std::vector<int>& descending); // indexes in AllQueue

    AllQueue m_all;
    RowList m_tab;
    // TabQueue stands in order of the line it is shown by, but for its last
    // m_tabAppended rows, appended out of order.
    bool m_tabSorted = true;
    int m_tabAppended = 0;
    bool tabInOrder() const { return m_tabSorted && m_tabAppended == 0; }
    TextSet m_categories;
    TextSet m_artists;
    TextPool m_linePool;
    BrowseModel m_model;
};

} // namespace panelry
