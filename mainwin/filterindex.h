// SPDX-License-Identifier: GPL-3.0-or-later
// What the filter above the list searches: for every entry, the text its edit
// fields show (as Find sees them), folded once so that a typed word matches
// whatever its case and accents. A typed word holds no blank, so it stands in a
// field exactly when it stands in one of the field's blank-separated tokens:
// the index keeps each distinct token once and every entry as the set of its
// tokens. A keystroke seeks its words through the tokens only, then asks each
// entry whether its tokens cover every word, without reading the file.
#pragma once

#include "store/record.h"
#include "store/recordfile.h"
#include "values/status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace panelry {

class CatalogFile;

// `text` with its accents dropped and its letter case folded: "Éclair" and
// "ECLAIR" both give "eclair".
QString foldForFilter(QStringView text);

// The blank-separated pieces of folded UTF-8 text, in order.
void forEachToken(QByteArrayView text, const std::function<void(QByteArrayView)>& each);

// The words typed into the filter, folded, in UTF-8; blanks separate them.
std::vector<QByteArray> filterWords(const QString& typed);
// Whether every entry `next` admits was admitted by `before` (each word of
// `before` stands within a word of `next`), so narrowing may start from the
// entries `before` let through.
bool filterNarrows(const std::vector<QByteArray>& before, const std::vector<QByteArray>& next);

// Gives the heap's freed blocks back to the system, after work that left many.
void releaseFreedMemory();

// Find's fields that an edit field shows, as the filter searches them.
const std::vector<RecordFile::ShownField>& filteredFields();
// The folded text of those fields of every live entry of the open file (the
// placeholder left out), each field ended by '\n', in physical order.
Status scanFilteredText(CatalogFile& file, const std::function<void(qint64 position, QByteArrayView text)>& each);
// The same text of a record at hand.
QByteArray filteredTextOf(const Record& record);

class FilterIndex {
public:
    // Every live entry of the open file.
    Status build(CatalogFile& file);
    // One version, from a record at hand (a save, an undo).
    void add(qint64 position, const Record& record);
    void clear();
    bool isBuilt() const { return m_built; }

    // The typed words sought once through the distinct tokens: by token, the
    // words it holds as bits.
    struct Sought {
        std::vector<quint32> wordsOf; // by token
        quint32 every = 0; // the bits of all the words
        size_t tokens = 0; // tokens known when sought; later ones are asked themselves
        std::vector<QByteArray> words; // the first 32, whose bits these are
        std::vector<QByteArray> rest; // any more, sought in each entry that holds the first
    };
    Sought seek(std::vector<QByteArray> words) const;

    // Whether every word stands in what the entry at `position` shows; an entry
    // the index does not hold has nothing to show.
    bool matches(qint64 position, const Sought& sought) const;
    // matches() for every entry held, by slot, in one pass through the entries.
    std::vector<quint8> matchEvery(const Sought& sought) const;
    // The same as matches(), read from matchEvery()'s answer where it has one
    // (entries added since are asked themselves).
    bool matches(qint64 position, const Sought& sought, const std::vector<quint8>& every) const;
    qsizetype bytes() const; // memory held, roughly
    qsizetype tokens() const { return qsizetype(m_tokenStart.size()) - 1; }

private:
    quint32 tokenId(QByteArrayView token);
    void appendEntry(qint64 position, QByteArrayView text);
    void append(qint64 position);
    bool slotMatches(size_t slot, const Sought& sought) const;
    quint32 wordsIn(quint32 id, const Sought& sought) const;
    int slotOf(qint64 position) const
    {
        // Asked once for every row on every keystroke: the table first, inline.
        if (position >= 0 && size_t(position) < m_slotByPosition.size() && m_slotByPosition[size_t(position)] != 0)
            return int(m_slotByPosition[size_t(position)] - 1);
        return farSlotOf(position);
    }
    int farSlotOf(qint64 position) const;
    QByteArrayView tokenText(quint32 id) const
    {
        return QByteArrayView(m_tokenText.data() + m_tokenStart[id], m_tokenStart[id + 1] - m_tokenStart[id] - 1);
    }
    void growTable();

    bool m_built = false;
    // The distinct tokens, each ended by '\n', and where each starts; one more
    // start at the end. Ids are given in the order tokens are first met.
    std::vector<char> m_tokenText;
    std::vector<quint32> m_tokenStart;
    std::vector<quint32> m_table; // open addressing: token id + 1, 0 = free
    // By slot: the entry's token ids, ascending, as differences from the one
    // before in 7-bit groups (most of them take one byte); one more start at the end.
    std::vector<quint8> m_entries;
    std::vector<quint32> m_entryStart;
    std::vector<quint32> m_ids; // scratch for one entry
    // Positions mostly run from 1 without gaps, so a table by position finds a
    // slot; positions beyond its reach go into the hash.
    std::vector<quint32> m_slotByPosition; // slot + 1, 0 = none
    QHash<qint64, quint32> m_farSlots;
};

} // namespace panelry
