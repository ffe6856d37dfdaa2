// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/browsequeues.h"

#include "values/textorder.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace panelry {

namespace {

// UTF-16 units in code point order: surrogates (0xD800-0xDFFF) stand for code
// points above 0xFFFF, so they must sort after 0xE000-0xFFFF.
int codePointRank(char16_t unit)
{
    // U+E000 to U+FFFF move down to 0xD800 to 0xF7FF, and the surrogates move up to 0xF800 to
    // 0xFFFF. The two ranges swap places without overlapping, and units below 0xD800 keep their
    // value.
    if (unit >= 0xD800)
        return unit >= 0xE000 ? unit - 0x800 : unit + 0x2000;
    return unit;
}

} // namespace

int comparePadded(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    // Lines share long beginnings: skip equal units four at a time.
    qsizetype i = 0;
    for (; i + 4 <= common; i += 4) {
        quint64 wa, wb;
        // memcpy reads eight bytes wherever the text starts, with no alignment needed. The two
        // words are only tested for equality, so byte order plays no part.
        std::memcpy(&wa, pa + i, sizeof wa);
        std::memcpy(&wb, pb + i, sizeof wb);
        if (wa != wb)
            break;
    }
    // Starts at the block that differed, to find the unit that decides, or handles the last units,
    // at most three, that filled no block.
    for (; i < common; ++i) {
        const char16_t ca = pa[i], cb = pb[i];
        if (ca != cb)
            return codePointRank(ca) - codePointRank(cb);
    }
    // The shorter value is padded with blanks.
    const QStringView longer = a.size() > b.size() ? a : b;
    // The tail is compared with blanks as if it were in `a`; the sign turns the result round when
    // it belongs to `b`.
    const int sign = a.size() > b.size() ? 1 : -1;
    for (qsizetype i = common; i < longer.size(); ++i) {
        const char16_t c = longer[i].unicode();
        // A longer text does not always sort later: "ab" followed by a tab gives 9 - 32 = -23, so
        // it comes before plain "ab".
        if (c != u' ')
            return sign * (codePointRank(c) - ' ');
    }
    return 0;
}

namespace {

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.first(end);
}

} // namespace

bool equalPadded(QStringView a, QStringView b)
{
    // True exactly when comparePadded gives 0, which lets the sorted searches below mix the two.
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
}

namespace {

// The list stands in the order of the no-case keys, so it shows entries in the
// order a report prints them.
struct LineLess {
    ShownLine shown;
    bool operator()(const ListRow& a, const ListRow& b) const
    {
        return compareNoCase(a.line(shown), b.line(shown)) < 0;
    }
};

// The order a rebuild gives: by line, equal lines by record position.
struct LineThenPointerLess {
    ShownLine shown;
    bool operator()(const ListRow& a, const ListRow& b) const
    {
        const int c = compareNoCase(a.line(shown), b.line(shown));
        return c < 0 || (c == 0 && a.pointer < b.pointer);
    }
};

// Rows whose line sorts equal to `line` (the same line among them), in a list in
// order of that line.
std::pair<RowList::const_iterator, RowList::const_iterator> equalLines(
    RowList::const_iterator begin, RowList::const_iterator end, ShownLine shown, QStringView line)
{
    const auto first = std::lower_bound(
        begin, end, line, [shown](const ListRow& r, QStringView l) { return compareNoCase(r.line(shown), l) < 0; });
    const auto last = std::upper_bound(
        first, end, line, [shown](QStringView l, const ListRow& r) { return compareNoCase(l, r.line(shown)) < 0; });
    return { first, last };
}

} // namespace

void FollowsInOrder::next(const ListRow& before, const ListRow& row)
{
    // Fails only when the row sorts strictly before its predecessor; a repeat of the same line and
    // position passes. Once false, the result stays false and later rows are not compared.
    if (m_holds)
        m_holds = !LineThenPointerLess { m_shown }(row, before);
}

void AllQueue::rebuild(RowList rows, ShownLine order, Checked checked)
{
    m_rows = std::move(rows);
    m_order = order;
    m_appended = 0;
    const LineThenPointerLess less { m_order };
    // Checked::InOrder is taken at its word: rows passed with it out of order would stay so, and
    // the binary searches would miss them. The sort need not be stable, because the record
    // position settles equal lines.
    if (checked != Checked::InOrder && !std::is_sorted(m_rows.begin(), m_rows.end(), less))
        std::sort(m_rows.begin(), m_rows.end(), less);
}

void AllQueue::sort()
{
    // Stable, so an appended row lands behind the sorted rows with an equal line, where insert()
    // would have put it.
    if (!inOrder())
        std::stable_sort(m_rows.begin(), m_rows.end(), LineLess { m_order });
    m_appended = 0;
}

void AllQueue::append(ListRow row)
{
    m_rows.push_back(std::move(row));
    ++m_appended;
}

void AllQueue::removeAt(int index)
{
    // Tested against the size before the erase: with 10 rows of which 2 are appended, indexes 8
    // and 9 lower the count, while 7 leaves it alone.
    if (index >= size() - m_appended)
        --m_appended;
    m_rows.erase(m_rows.begin() + index);
}

void AllQueue::moveRow(int from, int to, ListRow row)
{
    // The appended count stays as it is, since one sorted row takes the place of another. Nothing
    // here checks that `to` suits the new line; the caller must have worked it out in this queue's
    // order.
    moveWithin(m_rows, from, to, std::move(row));
}

void AllQueue::clear()
{
    m_rows.clear();
    m_appended = 0;
}

RowList AllQueue::takeEmptied()
{
    RowList rows = std::move(m_rows);
    // clear() destroys the rows but keeps the capacity that came over with the move.
    rows.clear();
    m_rows.clear();
    m_appended = 0;
    return rows;
}

int AllQueue::insertionIndex(const ListRow& row) const
{
    // Only the sorted front is searched; the appended tail follows no order and would mislead the
    // bisection.
    const auto sortedEnd = m_rows.end() - m_appended;
    return int(std::upper_bound(m_rows.begin(), sortedEnd, row, LineLess { m_order }) - m_rows.begin());
}

int AllQueue::insert(ListRow row)
{
    const int at = insertionIndex(row);
    // The place is found before the row is moved from. It is never past the sorted front, so the
    // appended rows shift back together and their count still fits.
    m_rows.insert(m_rows.begin() + at, std::move(row));
    return at;
}

std::vector<int> AllQueue::rowsOf(qint64 pointer, QStringView line) const
{
    std::vector<int> found;
    // The appended rows have the highest indexes, so they are collected first and the sorted range
    // is then walked backwards. The result is descending, and removing rows in that sequence
    // leaves the remaining indexes valid.
    for (int i = size() - 1; i >= size() - m_appended; --i)
        if (m_rows[size_t(i)].pointer == pointer)
            found.push_back(i);
    // A `line` other than the one the record shows finds none of its sorted rows, unless the two
    // sort equal.
    const auto [first, last] = equalLines(m_rows.begin(), m_rows.end() - m_appended, m_order, line);
    for (auto it = last; it != first;) {
        --it;
        if (it->pointer == pointer)
            found.push_back(int(it - m_rows.begin()));
    }
    return found;
}

std::vector<int> AllQueue::rowsOf(qint64 pointer) const
{
    std::vector<int> found;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[size_t(i)].pointer == pointer)
            found.push_back(i);
    return found;
}

RowList rowsOfCategory(const AllQueue& all, QStringView category)
{
    // One pass over every entry: compare lengths first, as stored text carries no
    // trailing blanks; only a row that does gets the padded comparison.
    const QStringView wanted = withoutTrailingBlanks(category);
    RowList rows;
    for (const ListRow& row : all.rows()) {
        const QString& c = row.category;
        // With "Jazz" wanted, a stored "Rock" fails the direct comparison, a stored "Jazz"
        // followed by two blanks goes to the padded one, and anything shorter than four units
        // cannot match.
        const bool same = c.size() == wanted.size()
            ? QStringView(c) == wanted
            : c.size() > wanted.size() && c.endsWith(u' ') && equalPadded(c, wanted);
        if (same) {
            rows.push_back(row);
            // Clears the copy only; the row in AllQueue keeps its category.
            rows.back().category.clear();
        }
    }
    return rows;
}

void moveWithin(RowList& rows, int from, int to, ListRow row)
{
    // From 1 to 3, rows 2 and 3 slide down to 1 and 2 and slot 3 is free. From 3 to 1, rows 1 and
    // 2 slide up, copied from the back because the ranges overlap. With both equal, the row is
    // just overwritten.
    if (to > from)
        std::move(rows.begin() + from + 1, rows.begin() + to + 1, rows.begin() + from);
    else if (to < from)
        std::move_backward(rows.begin() + to, rows.begin() + from, rows.begin() + from + 1);
    rows[size_t(to)] = std::move(row);
}

int placeAfterEqualLines(const RowList& rows, int sortedRows, ShownLine shown, const ListRow& row)
{
    return int(std::upper_bound(rows.begin(), rows.begin() + sortedRows, row, LineLess { shown }) - rows.begin());
}

int insertBySortKey(RowList& rows, ListRow row)
{
    // Needs the whole list in find-line order already; a row with an equal line goes in behind the
    // others.
    const auto index = std::upper_bound(rows.begin(), rows.end(), row, LineLess { ShownLine::Find }) - rows.begin();
    rows.insert(rows.begin() + index, std::move(row));
    return int(index);
}

void sortBySortKey(RowList& rows)
{
    std::stable_sort(rows.begin(), rows.end(), LineLess { ShownLine::Find });
}

namespace {

bool isBlank(QStringView text)
{
    // True for an empty text as well, so TextSet refuses both.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

QString rtrimmedText(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

struct TextLess {
    bool operator()(const QString& a, const QString& b) const { return comparePadded(a, b) < 0; }
};

} // namespace

bool TextSet::contains(QStringView text) const
{
    // Finds the first item not below `text`. Since items are distinct under padding, that is the
    // only one that can equal it.
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text,
        [](const QString& item, QStringView t) { return comparePadded(item, t) < 0; });
    return at != m_items.end() && equalPadded(*at, text);
}

int TextSet::insert(const QString& text)
{
    if (isBlank(text))
        return -1;
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), text, TextLess {});
    if (at != m_items.end() && equalPadded(*at, text))
        return -1;
    // The index first: insert() may move the items, and begin() with them.
    const auto index = at - m_items.begin();
    // The text is kept as given, trailing blanks included; lookups ignore them.
    m_items.insert(at, text);
    return int(index);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): a sink; callers move their lists in.
void TextSet::rebuild(std::vector<QString> texts)
{
    // A catalogue has few distinct texts among many rows: drop repeats before sorting.
    QSet<QString> seen;
    std::vector<QString> distinct;
    for (const QString& text : texts) {
        if (isBlank(text))
            continue;
        QString key = rtrimmedText(text);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        distinct.push_back(std::move(key));
    }
    std::sort(distinct.begin(), distinct.end(), TextLess {});
    m_items = std::move(distinct);
}

int letterOf(QStringView line)
{
    // The letter the list files the line under, so that "É" jumps with "E".
    return int(filingLetter(line)) - 64;
}

int rowForLetter(const RowList& rows, ShownLine shown, int letter)
{
    // By the list's own order: "[" and "_" sort before A yet file under themselves.
    const QChar capital(char16_t(u'@' + letter));
    for (size_t i = 0; i < rows.size(); ++i)
        if (compareNoCase(rows[i].line(shown), QStringView(&capital, 1)) >= 0)
            return int(i);
    return int(rows.size()) - 1;
}

int findLine(const RowList& rows, ShownLine shown, QStringView line)
{
    // Walks from the top, so it works whatever order the rows stand in.
    for (size_t i = 0; i < rows.size(); ++i)
        if (equalPadded(rows[i].line(shown), line))
            return int(i);
    return -1;
}

int findLineInOrder(const RowList& rows, ShownLine shown, QStringView line)
{
    const auto [first, last] = equalLines(rows.begin(), rows.end(), shown, line);
    // The range holds every line that sorts equal without regard to case, so the exact text still
    // has to be picked out of it.
    const auto found = std::find_if(first, last, [&](const ListRow& r) { return equalPadded(r.line(shown), line); });
    return found == last ? -1 : int(found - rows.begin());
}

bool isInOrder(const RowList& rows, ShownLine shown)
{
    // Looks at the line alone: equal lines pass whatever their record positions, unlike in the
    // order a rebuild gives.
    return std::is_sorted(rows.begin(), rows.end(), LineLess { shown });
}

} // namespace panelry
