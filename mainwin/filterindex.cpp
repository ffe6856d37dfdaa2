// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/filterindex.h"

#include "catalog/catalogrecord.h"
#include "mainwin/findcommand.h"

#include <algorithm>
#include <cstring>
#include <string.h> // memmem
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace panelry {

namespace {

// Text that passes here folds to the same bytes by lowering A to Z as by foldForFilter(), since
// these characters carry no accents and do not decompose. A tab, a line feed or a byte from 0x80
// up fails; empty text passes.
bool isPlainAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            return false;
    return true;
}

void appendLowerAscii(std::vector<char>& out, QByteArrayView bytes)
{
    for (char c : bytes)
        out.push_back(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
}

// The long way, for text that may hold accents or other scripts: it folds in UTF-16 first, because
// the folding works on characters, and then adds the UTF-8 bytes.
void appendFolded(std::vector<char>& out, const QString& shown)
{
    const QByteArray folded = foldForFilter(shown).toUtf8();
    out.insert(out.end(), folded.begin(), folded.end());
}

// The length of the blank that starts at `p` in UTF-8, 0 when none: the ASCII
// blanks and the Unicode spaces a folded text can still hold.
int blankAt(const char* p, const char* end)
{
    // Without the cast a byte such as 0xC2 would be negative where char is signed and equal none
    // of the values below.
    const auto at = [p](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char c = at(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d))
        return 1;
    if (c < 0x80)
        return 0;
    // A sequence cut short by the end of the text counts as no blank, so the tests below do not
    // read past `end`.
    const qsizetype left = end - p;
    if (c == 0xC2 && left >= 2)
        return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0; // U+0085, U+00A0
    if (left < 3)
        return 0;
    if (c == 0xE1)
        return at(1) == 0x9A && at(2) == 0x80 ? 3 : 0; // U+1680
    // U+2000 is E2 80 80 and U+200A is E2 80 8A, so one comparison of the third byte covers the
    // run; U+200B (E2 80 8B) already falls outside it.
    if (c == 0xE2 && at(1) == 0x80)
        return at(2) <= 0x8A || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF ? 3
                                                                                : 0; // U+2000-200A, 2028, 2029, 202F
    if (c == 0xE2 && at(1) == 0x81)
        return at(2) == 0x9F ? 3 : 0; // U+205F
    if (c == 0xE3)
        return at(1) == 0x80 && at(2) == 0x80 ? 3 : 0; // U+3000
    return 0;
}

// Calls `each` for every run between blanks; leading, trailing and repeated blanks give no empty
// token. The views point into `text`, so a caller that keeps a token must copy it.
template <class Each> void tokensOf(QByteArrayView text, Each&& each)
{
    const char* p = text.data();
    const char* end = p + text.size();
    const char* start = nullptr;
    while (p < end) {
        const int blank = blankAt(p, end);
        if (blank == 0) {
            if (!start)
                start = p;
            // One byte at a time is enough in valid UTF-8: a continuation byte lies in 0x80-0xBF
            // and is none of the lead bytes blankAt() looks for, so no blank is found inside a
            // character.
            ++p;
            continue;
        }
        if (start)
            each(QByteArrayView(start, p - start));
        start = nullptr;
        p += blank;
    }
    if (start)
        each(QByteArrayView(start, end - start));
}

// Low 7 bits first, with the high bit set on each byte that has another after it: 300 becomes AC
// 02, and 0 still takes one byte. nextId() reads this back, so the two must change together.
void appendVarint(std::vector<quint8>& out, quint32 value)
{
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

} // namespace

void releaseFreedMemory()
{
#ifdef __GLIBC__
    // glibc keeps up to twice its largest mapping threshold of freed heap, which
    // after lists of hundreds of thousands of rows is tens of megabytes.
    malloc_trim(0);
#endif
}

const std::vector<RecordFile::ShownField>& filteredFields()
{
    // The history and story texts are left out: at 300,000 entries they are
    // about 900 MB of text, which no keystroke can read and no memory should hold.
    static const std::vector<RecordFile::ShownField> fields = [] {
        // scanFilteredText() and filteredTextOf() both walk this list, so an entry gives the same
        // fields in the same order whether it is read from the file or from a record at hand.
        std::vector<RecordFile::ShownField> out;
        for (const RecordFile::ShownField& f : findSearchedFields())
            if (f.field != cf::Contents && f.field != cf::Songs)
                out.push_back(f);
        return out;
    }();
    return fields;
}

QString foldForFilter(QStringView text)
{
    // Decomposing parts a letter from its accent, so that the accent can be dropped as a character
    // of its own: "É" becomes "E" and U+0301, the loop leaves "E", and case folding makes it "e".
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    // Simple case folding keeps "ß"; typed as "ss" it should match.
    return out.toCaseFolded().replace(QChar(0xDF), QStringLiteral("ss"));
}

void forEachToken(QByteArrayView text, const std::function<void(QByteArrayView)>& each)
{
    tokensOf(text, each);
}

std::vector<QByteArray> filterWords(const QString& typed)
{
    // Typed order is kept and a repeated word dropped: "The the Beat" gives "the" and "beat".
    // Blanks alone give no words, which lets every entry held through. The tokens are views into a
    // temporary, hence the copy.
    std::vector<QByteArray> words;
    tokensOf(foldForFilter(typed).toUtf8(), [&words](QByteArrayView word) {
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word.toByteArray());
    });
    return words;
}

bool filterNarrows(const std::vector<QByteArray>& before, const std::vector<QByteArray>& next)
{
    // {"be"} before and {"beat"} next narrows, since an entry showing "beat" also shows "be"; the
    // other way round does not. With no words before, any next words narrow.
    return std::all_of(before.begin(), before.end(), [&next](const QByteArray& old) {
        return std::any_of(next.begin(), next.end(), [&old](const QByteArray& word) { return word.contains(old); });
    });
}

Status scanFilteredText(CatalogFile& file, const std::function<void(qint64 position, QByteArrayView text)>& each)
{
    const auto& fields = filteredFields();
    const Schema& schema = catalogSchema();
    // A field stored after the history text (the edition, Rating) is reached in
    // a row only through the pages of that text: it is read from its own key,
    // which holds only the entries where it is not blank.
    const int historyColumn = cf::Contents;
    // By entry position. It is filled before the scan starts, and a failure to read it returns
    // before `each` has been called.
    QHash<qint64, QString> lateValues;
    int lateField = -1;
    RecordFile::ColumnScan scan;
    scan.skipFirst = true;
    scan.zeroField = cf::Deleted;
    for (const RecordFile::ShownField& f : fields) {
        if (f.field > historyColumn && f.field == cf::Rating) {
            lateField = f.field;
            std::vector<RecordFile::FieldValue> values;
            if (Status s
                = file.readField(cf::Rating, { .skipFirst = true, .skipBlank = true, .key = ck::RatingKey }, values);
                !s)
                return s;
            lateValues.reserve(qsizetype(values.size()));
            for (RecordFile::FieldValue& v : values)
                lateValues.insert(v.position, v.text);
            // A column must still be added here: the loop below uses one index for `fields` and
            // for the row's columns, so leaving it out would shift each later field by one.
            scan.fields.push_back(cf::Deleted); // a stand-in column: the value comes from lateValues
        } else {
            scan.fields.push_back(f.field);
        }
    }
    // Numbers take few distinct values (prices, days): each is shown once,
    // kept in one block, so that the many small values leave no litter behind.
    struct Shown {
        // An offset into shownNumbers and not a pointer, because that block moves as it grows.
        quint32 at = 0, size = 0;
    };
    // One table per field, since the same number may be shown differently by another field's
    // picture.
    std::vector<QHash<qint64, Shown>> numbers(fields.size());
    std::vector<char> shownNumbers;
    std::vector<char> text;
    return file.scanColumns(scan, [&](const RecordFile::ScanRow& row) {
        text.clear();
        for (size_t i = 0; i < fields.size(); ++i) {
            const RecordFile::ShownField& f = fields[i];
            const FieldDef& def = schema.fields[size_t(f.field)];
            if (f.field == lateField) {
                // A position missing from lateValues has a blank value: nothing is added but the
                // '\n' below.
                if (const auto it = lateValues.constFind(row.position()); it != lateValues.cend())
                    appendFolded(text, f.picture.format(*it));
            } else if (def.type != FieldType::Text) {
                const qint64 value = row.number(int(i));
                auto it = numbers[i].find(value);
                if (it == numbers[i].end()) {
                    const QByteArray folded = foldForFilter(f.picture.format(value)).toUtf8();
                    // The start is taken before the bytes go in: with 10 bytes in the block, a
                    // 5-byte text is noted as { 10, 5 } and then appended.
                    it = numbers[i].insert(value, { quint32(shownNumbers.size()), quint32(folded.size()) });
                    shownNumbers.insert(shownNumbers.end(), folded.begin(), folded.end());
                }
                text.insert(text.end(), shownNumbers.begin() + it->at, shownNumbers.begin() + it->at + it->size);
            } else if (const QByteArrayView bytes = row.bytes(int(i)); f.picture.kind() == Picture::Kind::Text
                       && isPlainAscii(bytes) && bytes.size() <= def.width
                       && (bytes.isEmpty() || bytes.back() != ' ')) {
                // The short cut for plain text, without making a QString: the bytes are cut to the
                // picture's width and lowered in place of the format and fold below.
                appendLowerAscii(text, bytes.first(std::min<qsizetype>(bytes.size(), f.picture.width())));
            } else {
                // As shownText() shows it: a numeric picture shows the number the text holds.
                appendFolded(text, f.picture.format(file.textOf(f.field, bytes)));
            }
            // Added for a blank field too. It is a blank to tokensOf(), so the end of one field
            // and the start of the next do not join into one token.
            text.push_back('\n');
        }
        // The view is into a buffer the next row overwrites, so `each` must take what it needs
        // before it returns.
        each(row.position(), QByteArrayView(text.data(), qsizetype(text.size())));
    });
}

void FilterIndex::clear()
{
    // Fresh vectors are assigned because clear() on a vector keeps its memory. This also removes
    // the leading 0 of the two start lists, which tokenId() and append() count on; build() puts it
    // back.
    m_built = false;
    m_tokenText = decltype(m_tokenText)();
    m_tokenStart = decltype(m_tokenStart)();
    m_table = decltype(m_table)();
    m_entries = decltype(m_entries)();
    m_entryStart = decltype(m_entryStart)();
    m_ids = decltype(m_ids)();
    m_slotByPosition = decltype(m_slotByPosition)();
    m_farSlots.clear();
}

void FilterIndex::growTable()
{
    // The size starts at 1024 and doubles, so it stays a power of two and `& mask` can stand for a
    // remainder. No hashes are kept: each token is hashed again from its text.
    std::vector<quint32> table(std::max<size_t>(1024, m_table.size() * 2), 0);
    const size_t mask = table.size() - 1;
    for (quint32 id = 0; id + 1 < m_tokenStart.size(); ++id) {
        size_t at = qHash(tokenText(id)) & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = id + 1;
    }
    m_table = std::move(table);
}

quint32 FilterIndex::tokenId(QByteArrayView token)
{
    // The count of tokens so far, which is also the id a new one gets.
    const quint32 known = quint32(m_tokenStart.size() - 1);
    // Growing at half full leaves free places, without which the probing loops here and in
    // growTable() would not end. The mask must be taken after this, from the new size.
    if (size_t(known) * 2 >= m_table.size())
        growTable();
    const size_t mask = m_table.size() - 1;
    size_t at = qHash(token) & mask;
    while (const quint32 held = m_table[at]) {
        if (tokenText(held - 1) == token)
            return held - 1;
        at = (at + 1) & mask;
    }
    // Stored as id + 1 because 0 marks a free place. The text, its '\n' and the next start go in
    // together, as tokenText() finds a token's end from the start after it.
    m_table[at] = known + 1;
    m_tokenText.insert(m_tokenText.end(), token.begin(), token.end());
    m_tokenText.push_back('\n');
    m_tokenStart.push_back(quint32(m_tokenText.size()));
    return known;
}

void FilterIndex::appendEntry(qint64 position, QByteArrayView text)
{
    m_ids.clear();
    tokensOf(text, [this](QByteArrayView token) { m_ids.push_back(tokenId(token)); });
    // Sorted ids let repeats be dropped and keep the differences small and not negative. Ids 7, 3,
    // 7, 300 become 3, 7, 300, stored as 3, 4, 293 in the bytes 03 04 A5 02.
    std::sort(m_ids.begin(), m_ids.end());
    m_ids.erase(std::unique(m_ids.begin(), m_ids.end()), m_ids.end());
    quint32 before = 0;
    for (quint32 id : m_ids) {
        appendVarint(m_entries, id - before);
        before = id;
    }
    // Comes after the bytes, since append() takes the present end of m_entries as the end of this
    // entry.
    append(position);
}

void FilterIndex::append(qint64 position)
{
    // The start of this slot was pushed by the entry before it, or by build() for the first; this
    // adds its end. With starts { 0, n } the slot is 0.
    m_entryStart.push_back(quint32(m_entries.size()));
    const quint32 slot = quint32(m_entryStart.size() - 2);
    // A table for the positions a file of this size has; a stray large one
    // (a file from elsewhere) goes into the hash instead of a huge table.
    const qint64 reach = std::max<qint64>(1 << 16, qint64(m_entryStart.size()) * 4);
    if (position >= 0 && position < reach) {
        // Grows by at least half, so that positions coming one by one do not resize each time: a
        // table of 1000 asked for position 1000 goes to 1500.
        if (size_t(position) >= m_slotByPosition.size())
            m_slotByPosition.resize(size_t(std::max<qint64>(position + 1, qint64(m_slotByPosition.size()) * 3 / 2)), 0);
        // A position added again gets a new slot, and lookups by position then find that one; the
        // bytes of the old slot stay in m_entries.
        m_slotByPosition[size_t(position)] = slot + 1;
        m_farSlots.remove(position);
    } else {
        // slotOf() asks the table first, so a position kept in the hash must read 0 there.
        m_farSlots.insert(position, slot);
        if (position >= 0 && size_t(position) < m_slotByPosition.size())
            m_slotByPosition[size_t(position)] = 0;
    }
}

int FilterIndex::farSlotOf(qint64 position) const
{
    const auto it = m_farSlots.constFind(position);
    return it == m_farSlots.cend() ? -1 : int(*it);
}

Status FilterIndex::build(CatalogFile& file)
{
    // Both start lists need their leading 0 before the first entry: the end of one item is the
    // start of the next.
    clear();
    m_tokenStart.push_back(0);
    m_entryStart.push_back(0);
    const qint64 records = std::max<qint64>(file.records(), 0);
    // A guess at the bytes per entry, to spare regrowing during the scan; what is left over is
    // given back by shrink_to_fit() below.
    m_entries.reserve(size_t(records) * 48);
    m_entryStart.reserve(size_t(records) + 1);
    const Status status
        = scanFilteredText(file, [this](qint64 position, QByteArrayView text) { appendEntry(position, text); });
    m_entries.shrink_to_fit();
    m_ids = decltype(m_ids)();
    m_built = true;
    releaseFreedMemory(); // the read left freed blocks all over the heap
    return status;
}

QByteArray filteredTextOf(const Record& record)
{
    QByteArray text;
    for (const RecordFile::ShownField& f : filteredFields()) {
        text += foldForFilter(shownText(record, f.field, f.picture)).toUtf8();
        text += '\n';
    }
    return text;
}

void FilterIndex::add(qint64 position, const Record& record)
{
    // Before build() there are no start lists to add to, and a later build() reads the entries
    // from the file.
    if (m_built)
        appendEntry(position, filteredTextOf(record));
}

FilterIndex::Sought FilterIndex::seek(std::vector<QByteArray> words) const
{
    Sought sought;
    // A token's matches are bits of a quint32, so 32 words fit; the rest are moved out before
    // resize() drops their places.
    if (words.size() > 32) {
        sought.rest.assign(std::make_move_iterator(words.begin() + 32), std::make_move_iterator(words.end()));
        words.resize(32);
    }
    sought.words = std::move(words);
    sought.tokens = m_tokenStart.empty() ? 0 : m_tokenStart.size() - 1;
    sought.wordsOf.assign(sought.tokens, 0);
    // Three words give binary 111. Shifting a 32-bit value by 32 is undefined, so a full set is
    // written out. With no words this is 0, which an entry without tokens meets too.
    sought.every = sought.words.size() == 32 ? ~quint32(0) : (quint32(1) << sought.words.size()) - 1;
    const char* block = m_tokenText.data();
    for (size_t w = 0; w < sought.words.size(); ++w) {
        const QByteArray& word = sought.words[w];
        size_t from = 0;
        size_t id = 0;
        while (id < sought.tokens) {
            // One search runs through the whole block instead of one per token. With
            // "abba\nblue\n" and "lu" the hit is at 6; the starts 0, 5, 10 place it in token 1,
            // and the search goes on from 10.
            const void* hit = memmem(block + from, m_tokenText.size() - from, word.constData(), size_t(word.size()));
            if (!hit)
                break;
            const size_t at = size_t(static_cast<const char*>(hit) - block);
            while (m_tokenStart[id + 1] <= at)
                ++id; // words hold no blank, so a hit never spans two tokens
            sought.wordsOf[id] |= quint32(1) << w;
            from = m_tokenStart[++id]; // on to the next token
        }
    }
    return sought;
}

quint32 FilterIndex::wordsIn(quint32 id, const Sought& sought) const
{
    // wordsOf has no place for tokens added since seek(), so those are compared with the words
    // here.
    if (id < sought.tokens)
        return sought.wordsOf[id];
    // A token met after the words were sought.
    const QByteArrayView token = tokenText(id);
    quint32 bits = 0;
    for (size_t w = 0; w < sought.words.size(); ++w)
        if (token.contains(sought.words[w]))
            bits |= quint32(1) << w;
    return bits;
}

namespace {

// The next token id of an entry: its difference from the one before, in 7-bit
// groups, most of them one byte.
inline quint32 nextId(const quint8*& p, quint32 before)
{
    quint8 byte = *p++;
    if (byte < 0x80)
        return before + byte;
    // Reads what appendVarint() wrote: after id 7, the bytes A5 02 give 37 + 2 * 128 = 293, and so
    // id 300. `p` is left on the next difference.
    quint32 delta = byte & 0x7f;
    int shift = 7;
    do {
        byte = *p++;
        delta |= quint32(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    return before + delta;
}

} // namespace

bool FilterIndex::slotMatches(size_t slot, const Sought& sought) const
{
    const quint8* p = m_entries.data() + m_entryStart[slot];
    const quint8* end = m_entries.data() + m_entryStart[slot + 1];
    const quint32* bits = sought.wordsOf.data();
    const size_t known = sought.tokens;
    // The words found so far, gathered over the entry's tokens: different words may stand in
    // different tokens, or several in one. Reading stops once all bits are there.
    quint32 held = 0;
    quint32 id = 0;
    while (p < end) {
        id = nextId(p, id);
        held |= id < known ? bits[id] : wordsIn(id, sought);
        if (held == sought.every)
            break;
    }
    if (held != sought.every)
        return false;
    // More than 32 words: each of the rest in one of the entry's tokens.
    return std::all_of(sought.rest.begin(), sought.rest.end(), [&](const QByteArray& word) {
        // The ids are differences, so each word starts again from the entry's first byte and from
        // 0.
        const quint8* q = m_entries.data() + m_entryStart[slot];
        quint32 at = 0;
        while (q < end) {
            at = nextId(q, at);
            if (tokenText(at).contains(word))
                return true;
        }
        return false;
    });
}

bool FilterIndex::matches(qint64 position, const Sought& sought) const
{
    const int slot = slotOf(position);
    return slot >= 0 && slotMatches(size_t(slot), sought);
}

std::vector<quint8> FilterIndex::matchEvery(const Sought& sought) const
{
    const size_t held = m_entryStart.empty() ? 0 : m_entryStart.size() - 1;
    std::vector<quint8> every(held, 0);
    // A word no token holds lets nothing through.
    quint32 found = 0;
    // Gathered over all tokens, whichever entries hold them: a bit still missing here is missing
    // in each entry.
    for (quint32 bits : sought.wordsOf)
        found |= bits;
    // Holds just while no token was added since seek(), because a newer one might hold the missing
    // word.
    if (found != sought.every && sought.tokens + 1 == m_tokenStart.size())
        return every;
    for (size_t slot = 0; slot < held; ++slot)
        every[slot] = slotMatches(slot, sought) ? 1 : 0;
    return every;
}

bool FilterIndex::matches(qint64 position, const Sought& sought, const std::vector<quint8>& every) const
{
    const int slot = slotOf(position);
    if (slot < 0)
        return false;
    // `every` is by slot, so it must come from the same words and from this index not cleared or
    // rebuilt since. An entry saved again has a newer slot beyond its end and is asked itself.
    if (size_t(slot) < every.size())
        return every[size_t(slot)] != 0;
    return slotMatches(size_t(slot), sought);
}

qsizetype FilterIndex::bytes() const
{
    // Capacity and not size, as spare room is held memory too; 32 bytes per hash entry is an
    // estimate.
    return qsizetype(m_tokenText.capacity() + (m_tokenStart.capacity() + m_table.capacity()) * sizeof(quint32)
        + m_entries.capacity() + (m_entryStart.capacity() + m_slotByPosition.capacity()) * sizeof(quint32)
        + m_farSlots.size() * 32);
}

} // namespace panelry
