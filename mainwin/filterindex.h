// SPDX-License-Identifier: GPL-3.0-or-later
// What the filter above the list searches: for every entry, the text its edit
// fields show (as Find sees them), folded once so that a typed word matches
// whatever its case and accents. Kept in one block of UTF-8 in memory, so a
// keystroke tests every entry without reading the file.
#pragma once

#include "store/record.h"
#include "values/status.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace panelry {

class CatalogFile;

// `text` with its accents dropped and its letter case folded: "Éclair" and
// "ECLAIR" both give "eclair".
QString foldForFilter(QStringView text);

// The words typed into the filter, folded, in UTF-8; blanks separate them.
std::vector<QByteArray> filterWords(const QString& typed);
// Whether every entry `next` admits was admitted by `before` (each word of
// `before` stands within a word of `next`), so narrowing may start from the
// entries `before` let through.
bool filterNarrows(const std::vector<QByteArray>& before, const std::vector<QByteArray>& next);

class FilterIndex {
public:
    // Every live entry of the open file (the placeholder left out).
    Status build(CatalogFile& file);
    // One version, from a record at hand (a save, an undo).
    void add(qint64 position, const Record& record);
    void clear();
    bool isBuilt() const { return m_built; }

    // Whether every word stands in what the entry at `position` shows; an entry
    // the index does not hold has nothing to show.
    bool matches(qint64 position, const std::vector<QByteArray>& words) const;
    // Whether each entry held matches, by slot: each word sought once through
    // the whole block, which asks far less than entry by entry when most are asked.
    std::vector<quint8> matchEvery(const std::vector<QByteArray>& words) const;
    // The same as matches(), read from matchEvery()'s answer where it has one
    // (entries added since are asked themselves).
    bool matches(qint64 position, const std::vector<QByteArray>& words, const std::vector<quint8>& every) const;
    // What is held of that entry, folded; empty when none.
    QByteArrayView textOf(qint64 position) const;
    qsizetype bytes() const; // memory held, roughly

private:
    void append(qint64 position);
    int slotOf(qint64 position) const
    {
        // Asked once for every row on every keystroke: the table first, inline.
        if (position >= 0 && size_t(position) < m_slotByPosition.size() && m_slotByPosition[size_t(position)] != 0)
            return int(m_slotByPosition[size_t(position)] - 1);
        return farSlotOf(position);
    }
    int farSlotOf(qint64 position) const;

    bool m_built = false;
    std::vector<char> m_text; // every entry's fields, folded, each field ended by '\n'
    std::vector<quint32> m_start; // by slot: where its text starts; one more at the end
    // Positions mostly run from 1 without gaps, so a table by position finds a
    // slot; positions beyond its reach go into the hash.
    std::vector<quint32> m_slotByPosition; // slot + 1, 0 = none
    QHash<qint64, quint32> m_farSlots;
};

} // namespace panelry
