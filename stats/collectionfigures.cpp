// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/collectionfigures.h"

#include "catalog/entryhandoff.h"
#include "values/daynumber.h"

#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace panelry {

namespace {

// Columns of the pass, in this order.
enum Column {
    TitleColumn,
    CategoryColumn,
    PublisherColumn,
    ConditionColumn,
    BuyDateColumn,
    ValueColumn,
    BuyPriceColumn,
    IssueColumn
};
const std::vector<int> ScannedFields
    = { cf::Title, cf::Category, cf::Artist, cf::Condition, cf::LendDate, cf::Value, cf::BuyPrice, cf::Length };

// A stored text that the buffer would hold as blank: only blanks (a NUL is stored as one).
bool blankBytes(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// Groups of one grouping: each distinct stored value is decoded once, and values
// that decode to the same text share a group. The stored values are found in an
// open addressing table of their own: a collection has few distinct ones among
// many entries, and this runs for every entry.
class GroupIndex {
public:
    explicit GroupIndex(std::vector<Group>& groups)
        : m_groups(groups)
        , m_slots(64)
    {
    }

    template <class Decode> int of(QByteArrayView bytes, Decode decode)
    {
        const size_t hash = hashOf(bytes);
        size_t at = hash & (m_slots.size() - 1);
        for (; m_slots[at].group >= 0; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[at];
            if (slot.hash == hash && QByteArrayView(slot.bytes) == bytes)
                return slot.group;
        }
        const QString text = decode(bytes);
        int index = m_byText.value(text, -1);
        if (index < 0) {
            index = int(m_groups.size());
            m_groups.push_back({ text, {} });
            m_byText.insert(text, index);
        }
        m_slots[at] = { hash, QByteArray(bytes.data(), bytes.size()), index };
        if (2 * ++m_used > m_slots.size())
            grow();
        return index;
    }

private:
    struct Slot {
        size_t hash = 0;
        QByteArray bytes;
        int group = -1; // -1: free
    };

    // Values are short: eight bytes at a time, mixed by multiplying.
    static size_t hashOf(QByteArrayView bytes)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(bytes.size());
        const char* p = bytes.data();
        qsizetype n = bytes.size();
        for (; n >= 8; p += 8, n -= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        quint64 tail = 0;
        if (n > 0)
            std::memcpy(&tail, p, size_t(n));
        h = (h ^ tail) * 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 29));
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Slot& slot : old) {
            if (slot.group < 0)
                continue;
            size_t at = slot.hash & (m_slots.size() - 1);
            while (m_slots[at].group >= 0)
                at = (at + 1) & (m_slots.size() - 1);
            m_slots[at] = std::move(slot);
        }
    }

    std::vector<Group>& m_groups;
    std::vector<Slot> m_slots; // a power of two, at most half used
    size_t m_used = 0;
    QHash<QString, int> m_byText;
};

// Years of buy dates: a stored date is the digits of its day number, so it is
// read as a number and its year looked up by day, without decoding any text.
// Anything else (a foreign row's text) goes through the field's own decoding.
class YearIndex {
public:
    YearIndex(std::vector<Group>& groups, const CatalogFile& file)
        : m_file(file)
        , m_text(groups)
    {
    }

    int of(QByteArrayView bytes)
    {
        const qint64 day = plainDigits(bytes);
        if (day < 0)
            return m_text.of(
                bytes, [this](QByteArrayView b) { return yearText(buyYear(m_file.textOf(cf::LendDate, b))); });
        // The days a collection's dates fall on are a few decades' worth: the
        // table grows to the latest of them, not to every six-digit number.
        if (day >= qint64(m_byDay.size()))
            m_byDay.resize(std::clamp(2 * m_byDay.size(), size_t(day) + 1, MaxDays), -1);
        int& slot = m_byDay[size_t(day)];
        if (slot < 0)
            slot = m_text.of(bytes, [day](QByteArrayView) { return yearText(buyYear(QString::number(day))); });
        return slot;
    }

private:
    // A number of one to six plain digits, as the program writes a day number; -1 otherwise.
    static qint64 plainDigits(QByteArrayView bytes)
    {
        if (bytes.isEmpty() || bytes.size() > 6)
            return -1;
        qint64 n = 0;
        for (char c : bytes) {
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    static QString yearText(int year) { return year > 0 ? QString::number(year) : QString(); }

    const CatalogFile& m_file;
    GroupIndex m_text;
    static constexpr size_t MaxDays = 1000000; // every six-digit day number
    std::vector<int> m_byDay; // by day number, up to the latest seen
};

// Higher value first; equal values in physical order.
bool moreValuable(const ValuableEntry& a, const ValuableEntry& b)
{
    return a.value != b.value ? a.value > b.value : a.position < b.position;
}

} // namespace

Figures& Figures::operator+=(const Figures& other)
{
    entries += other.entries;
    value += other.value;
    buyPrice += other.buyPrice;
    return *this;
}

std::vector<qint64> CollectionFigures::positionsIn(Grouping grouping, const std::vector<int>& groupIndexes) const
{
    std::vector<char> wanted(groupsOf(grouping).size(), 0);
    for (int index : groupIndexes)
        if (index >= 0 && index < int(wanted.size()))
            wanted[size_t(index)] = 1;
    std::vector<qint64> positions;
    for (const FigureEntry& entry : entries)
        if (wanted[size_t(entry.group[size_t(grouping)])])
            positions.push_back(entry.position);
    return positions;
}

int buyYear(QStringView lendDate)
{
    bool ok = false;
    const qint64 day = lendDate.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    const QDate date = dateOfDay(day);
    return date.isValid() ? date.year() : 0;
}

Status gatherFigures(CatalogFile& file, CollectionFigures& out, const std::function<bool(qint64 read)>& goOn)
{
    out = {};
    RecordFile::ColumnScan scan;
    scan.fields = ScannedFields;
    scan.skipFirst = true; // the placeholder
    scan.zeroField = cf::Deleted;
    scan.listIndex = FigureLinesIndex; // live records in position order, from the narrow index

    GroupIndex categories(out.groups[size_t(Grouping::Category)]);
    GroupIndex publishers(out.groups[size_t(Grouping::Publisher)]);
    GroupIndex conditions(out.groups[size_t(Grouping::Condition)]);
    YearIndex years(out.groups[size_t(Grouping::BuyYear)], file);
    const auto textOf
        = [&file](int field) { return [&file, field](QByteArrayView bytes) { return file.textOf(field, bytes); }; };

    // The grouping and summing are done on a second thread while SQLite reads
    // on, entry by entry in the order read, as opening makes its lines.
    enum Handed { HandedCategory, HandedPublisher, HandedCondition, HandedBuyDate };
    enum Number { HandedValue, HandedBuyPrice };
    out.entries.reserve(size_t(std::max<qint64>(file.records(), 0))); // live ones are no more
    EntryHandoff handoff([&](const ScannedEntry& stored) {
        FigureEntry& entry = out.entries.emplace_back();
        entry.position = stored.position;
        entry.value = stored.numbers[HandedValue];
        entry.buyPrice = stored.numbers[HandedBuyPrice];
        entry.group[size_t(Grouping::Category)] = categories.of(stored.texts[HandedCategory], textOf(cf::Category));
        entry.group[size_t(Grouping::Publisher)] = publishers.of(stored.texts[HandedPublisher], textOf(cf::Artist));
        entry.group[size_t(Grouping::Condition)] = conditions.of(stored.texts[HandedCondition], textOf(cf::Condition));
        entry.group[size_t(Grouping::BuyYear)] = years.of(stored.texts[HandedBuyDate]);
        out.totals.add(entry.value, entry.buyPrice);
        for (Grouping g : AllGroupings)
            out.groups[size_t(g)][size_t(entry.group[size_t(g)])].figures.add(entry.value, entry.buyPrice);
    });

    // The most valuable are kept here: few entries make the list, and only
    // those are decoded.
    std::vector<ValuableEntry> top; // a heap whose front is the least valuable kept
    constexpr qint64 AskEvery = 256; // rows: well under a millisecond
    qint64 read = 0;
    bool stopped = false;
    Status status = file.scanColumns(scan, [&](const RecordFile::ScanRow& row) {
        // The scan cannot be stopped from here; the rows after a stop cost little.
        if (stopped || (goOn && ++read % AskEvery == 0 && !goOn(read))) {
            stopped = true;
            return;
        }
        if (blankBytes(row.bytes(TitleColumn)))
            return; // never listed: opening the file removes it
        ScannedEntry stored;
        stored.position = row.position();
        stored.numbers[HandedValue] = row.number(ValueColumn);
        stored.numbers[HandedBuyPrice] = row.number(BuyPriceColumn);
        stored.texts[HandedCategory] = row.bytes(CategoryColumn);
        stored.texts[HandedPublisher] = row.bytes(PublisherColumn);
        stored.texts[HandedCondition] = row.bytes(ConditionColumn);
        stored.texts[HandedBuyDate] = row.bytes(BuyDateColumn);
        handoff.add(stored);

        const qint64 value = stored.numbers[HandedValue];
        if (value <= 0)
            return;
        ValuableEntry candidate { stored.position, {}, {}, {}, value, stored.numbers[HandedBuyPrice] };
        if (top.size() < size_t(MostValuableCount) || moreValuable(candidate, top.front())) {
            candidate.title = file.textOf(cf::Title, row.bytes(TitleColumn));
            candidate.issue = file.textOf(cf::Length, row.bytes(IssueColumn));
            candidate.publisher = file.textOf(cf::Artist, row.bytes(PublisherColumn));
            if (top.size() == size_t(MostValuableCount)) {
                std::pop_heap(top.begin(), top.end(), moreValuable);
                top.pop_back();
            }
            top.push_back(std::move(candidate));
            std::push_heap(top.begin(), top.end(), moreValuable);
        }
    });
    handoff.finish();
    std::sort(top.begin(), top.end(), moreValuable);
    out.mostValuable = std::move(top);
    return stopped ? Status::fromErrno(ECANCELED) : status;
}

} // namespace panelry
