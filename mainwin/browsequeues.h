// SPDX-License-Identifier: GPL-3.0-or-later
// The browse list's in-memory lists: every live entry (AllQueue), the entries of
// one category or one find (TabQueue), and the distinct categories and publishers.
// Text compares as blank-padded character strings, so trailing blanks never
// decide an order or an equality.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace panelry {

// <0, 0, >0 as the classic runtime compares text: code by code, the shorter
// value padded with blanks.
int comparePadded(QStringView a, QStringView b);
bool equalPadded(QStringView a, QStringView b);

// Which list line a row shows.
enum class ShownLine { Title, Publisher, Find };

struct ListRow {
    qint64 pointer = 0; // record position in the catalogue file (64-bit: positions only grow)
    QString sortKey; // the shown line of a find result
    // Publisher line. Empty in the rows a title-ordered list is built with on
    // opening, which never show it; filled wherever the list is in publisher
    // order and in every row made from a record later.
    QString starKey;
    QString titleKey; // title line
    quint8 keyType = 0; // 1 title line, 2 publisher line; carried only
    QString category; // AllQueue rows only

    const QString& line(ShownLine shown) const
    {
        return shown == ShownLine::Title ? titleKey : shown == ShownLine::Publisher ? starKey : sortKey;
    }
};

using RowList = std::vector<ListRow>;

// Checks rows one by one as they come for the order AllQueue::rebuild gives: by
// line, equal lines by record position. Each row is compared with the one
// before it only, while both are at hand.
class FollowsInOrder {
public:
    explicit FollowsInOrder(ShownLine shown)
        : m_shown(shown)
    {
    }
    void next(const ListRow& before, const ListRow& row);
    bool holds() const { return m_holds; }

private:
    ShownLine m_shown;
    bool m_holds = true;
};

// Every live entry, kept in ascending order of its title or publisher line.
class AllQueue {
public:
    const RowList& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    ShownLine order() const { return m_order; }

    // Replaces every row; equal lines keep the order of their record positions,
    // exactly as one sorted insertion after the other in physical order would.
    // Rows that come in that order already (read from the list index) cost one
    // comparison each; rows whose order was checked as they came (see
    // FollowsInOrder) none.
    enum class Checked { No, InOrder };
    void rebuild(RowList rows, ShownLine order, Checked checked = Checked::No);
    // Where insert() puts a row: after any rows with an equal line.
    int insertionIndex(const ListRow& row) const;
    // Inserts at the row's sorted place; returns its index. Rows appended out of
    // order stay behind every sorted row.
    int insert(ListRow row);
    // A row out of order, such as a new entry's blank line at the end.
    void append(ListRow row);
    void removeAt(int index);
    // Moves the row at `from` to `to` (both indexes of sorted rows, `to` counted
    // as if the row were gone) and puts `row` in its place.
    void moveRow(int from, int to, ListRow row);
    int appended() const { return m_appended; } // the last rows, appended out of order
    // Indexes of the rows of that record position, descending. Given the line
    // the rows show in the list's order, only rows showing it (and those appended
    // out of order) are looked at: a binary search, not a walk over every row.
    std::vector<int> rowsOf(qint64 pointer, QStringView line) const;
    std::vector<int> rowsOf(qint64 pointer) const;
    void clear();
    // Empties the queue and hands back its row list, emptied, room kept.
    RowList takeEmptied();
    // Re-sorts in the current order (after rows were appended out of place).
    void sort();
    // Whether every row stands at its sorted place (no row appended out of place).
    bool inOrder() const { return m_appended == 0; }

private:
    RowList m_rows;
    ShownLine m_order = ShownLine::Title;
    int m_appended = 0; // the last rows, appended out of order
};

// The rows of AllQueue whose category equals `category`, in AllQueue order,
// without their category.
RowList rowsOfCategory(const AllQueue& all, QStringView category);

// Moves the row at `from` to `to` (counted as if the row were gone) and puts
// `row` there; the rows between shift by one.
void moveWithin(RowList& rows, int from, int to, ListRow row);
// Where a row goes among the first `sortedRows` rows, in order of `shown`: after
// any rows with an equal line.
int placeAfterEqualLines(const RowList& rows, int sortedRows, ShownLine shown, const ListRow& row);

// Inserts a find result at its sorted place by its find line.
int insertBySortKey(RowList& rows, ListRow row);
// Sorts find results by their find line; equal lines keep their order.
void sortBySortKey(RowList& rows);

// Distinct non-blank texts in ascending order (categories, publishers).
class TextSet {
public:
    const std::vector<QString>& items() const { return m_items; }
    int size() const { return int(m_items.size()); }
    bool contains(QStringView text) const;
    // Returns the index it was inserted at, or -1 when blank or already present.
    int insert(const QString& text);
    void remove(int index) { m_items.erase(m_items.begin() + index); }
    void clear() { m_items.clear(); }
    // Replaces the content by the distinct non-blank texts of `texts`.
    void rebuild(std::vector<QString> texts);

private:
    std::vector<QString> m_items;
};

// Letter index of a line: its first character upper-cased, minus 64 (A = 1 .. Z = 26).
// An empty line counts as a blank, whose value selects no letter.
int letterOf(QStringView line);
// The row a letter jumps to: the first whose letter value is at least `letter`,
// else the last row; -1 for an empty list.
int rowForLetter(const RowList& rows, ShownLine shown, int letter);
// The first row whose shown line equals `line` (trailing blanks ignored), or -1.
int findLine(const RowList& rows, ShownLine shown, QStringView line);
// The same for rows known to be in ascending order of that line: a binary search.
int findLineInOrder(const RowList& rows, ShownLine shown, QStringView line);
// Whether rows stand in ascending order of that line.
bool isInOrder(const RowList& rows, ShownLine shown);

} // namespace panelry
