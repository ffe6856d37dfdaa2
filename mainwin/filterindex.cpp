// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/filterindex.h"

#include "catalog/catalogrecord.h"
#include "mainwin/findcommand.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <string.h> // memmem

namespace panelry {

namespace {

// Find's fields that an edit field shows. The history and story texts are left
// out: at 300,000 entries they are about 900 MB of text, which no keystroke can
// read and no memory should hold.
const std::vector<RecordFile::ShownField>& filteredFields()
{
    static const std::vector<RecordFile::ShownField> fields = [] {
        std::vector<RecordFile::ShownField> out;
        for (const RecordFile::ShownField& f : findSearchedFields())
            if (f.field != cf::Contents && f.field != cf::Songs)
                out.push_back(f);
        return out;
    }();
    return fields;
}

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

void appendFolded(std::vector<char>& out, const QString& shown)
{
    const QByteArray folded = foldForFilter(shown).toUtf8();
    out.insert(out.end(), folded.begin(), folded.end());
}

} // namespace

QString foldForFilter(QStringView text)
{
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

std::vector<QByteArray> filterWords(const QString& typed)
{
    std::vector<QByteArray> words;
    for (const QString& word :
        foldForFilter(typed).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const QByteArray bytes = word.toUtf8();
        if (std::find(words.begin(), words.end(), bytes) == words.end())
            words.push_back(bytes);
    }
    return words;
}

bool filterNarrows(const std::vector<QByteArray>& before, const std::vector<QByteArray>& next)
{
    return std::all_of(before.begin(), before.end(), [&next](const QByteArray& old) {
        return std::any_of(next.begin(), next.end(), [&old](const QByteArray& word) { return word.contains(old); });
    });
}

void FilterIndex::clear()
{
    m_built = false;
    m_text = {};
    m_start = {};
    m_slotByPosition = {};
    m_farSlots.clear();
}

void FilterIndex::append(qint64 position)
{
    const quint32 slot = quint32(m_start.size() - 1);
    m_start.push_back(quint32(m_text.size()));
    // A table for the positions a file of this size has; a stray large one
    // (a file from elsewhere) goes into the hash instead of a huge table.
    const qint64 reach = std::max<qint64>(1 << 16, qint64(m_start.size()) * 4);
    if (position >= 0 && position < reach) {
        if (size_t(position) >= m_slotByPosition.size())
            m_slotByPosition.resize(size_t(std::max<qint64>(position + 1, qint64(m_slotByPosition.size()) * 3 / 2)), 0);
        m_slotByPosition[size_t(position)] = slot + 1;
        m_farSlots.remove(position);
    } else {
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
    clear();
    m_start.push_back(0);
    const auto& fields = filteredFields();
    const Schema& schema = catalogSchema();
    // A field stored after the history text (the edition, Rating) is reached in
    // a row only through the pages of that text: it is read from its own key,
    // which holds only the entries where it is not blank.
    const int historyColumn = cf::Contents;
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
            scan.fields.push_back(cf::Deleted); // a stand-in column: the value comes from lateValues
        } else {
            scan.fields.push_back(f.field);
        }
    }
    // Numbers take few distinct values (prices, days): each is shown once.
    std::vector<QHash<qint64, QByteArray>> numbers(fields.size());
    m_text.reserve(size_t(std::max<qint64>(file.records(), 0)) * 160);
    Status status = file.scanColumns(scan, [&](const RecordFile::ScanRow& row) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const RecordFile::ShownField& f = fields[i];
            const FieldDef& def = schema.fields[size_t(f.field)];
            if (f.field == lateField) {
                if (const auto it = lateValues.constFind(row.position()); it != lateValues.cend())
                    appendFolded(m_text, f.picture.format(*it));
            } else if (def.type != FieldType::Text) {
                const qint64 value = row.number(int(i));
                auto it = numbers[i].find(value);
                if (it == numbers[i].end())
                    it = numbers[i].insert(value, foldForFilter(f.picture.format(value)).toUtf8());
                m_text.insert(m_text.end(), it->begin(), it->end());
            } else if (const QByteArrayView bytes = row.bytes(int(i)); f.picture.kind() == Picture::Kind::Text
                       && isPlainAscii(bytes) && bytes.size() <= def.width
                       && (bytes.isEmpty() || bytes.back() != ' ')) {
                appendLowerAscii(m_text, bytes.first(std::min<qsizetype>(bytes.size(), f.picture.width())));
            } else {
                // As shownText() shows it: a numeric picture shows the number the text holds.
                appendFolded(m_text, f.picture.format(file.textOf(f.field, bytes)));
            }
            m_text.push_back('\n');
        }
        append(row.position());
    });
    m_text.shrink_to_fit();
    m_built = true;
    return status;
}

void FilterIndex::add(qint64 position, const Record& record)
{
    if (!m_built)
        return;
    for (const RecordFile::ShownField& f : filteredFields()) {
        appendFolded(m_text, shownText(record, f.field, f.picture));
        m_text.push_back('\n');
    }
    append(position);
}

QByteArrayView FilterIndex::textOf(qint64 position) const
{
    const int slot = slotOf(position);
    if (slot < 0)
        return {};
    return QByteArrayView(m_text.data() + m_start[size_t(slot)], m_start[size_t(slot) + 1] - m_start[size_t(slot)]);
}

bool FilterIndex::matches(qint64 position, const std::vector<QByteArray>& words) const
{
    const QByteArrayView text = textOf(position);
    if (text.isEmpty())
        return false;
    return std::all_of(words.begin(), words.end(), [text](const QByteArray& word) {
        return memmem(text.data(), size_t(text.size()), word.constData(), size_t(word.size())) != nullptr;
    });
}

std::vector<quint8> FilterIndex::matchEvery(const std::vector<QByteArray>& words) const
{
    const size_t held = m_start.empty() ? 0 : m_start.size() - 1;
    std::vector<quint8> every(held, 1);
    std::vector<quint8> seen(held);
    const char* block = m_text.data();
    for (const QByteArray& word : words) {
        std::fill(seen.begin(), seen.end(), 0);
        size_t from = 0;
        size_t slot = 0;
        while (slot < held) {
            const void* hit = memmem(block + from, m_text.size() - from, word.constData(), size_t(word.size()));
            if (!hit)
                break;
            const size_t at = size_t(static_cast<const char*>(hit) - block);
            while (m_start[slot + 1] <= at)
                ++slot; // words hold no line break, so a hit never spans two entries
            seen[slot] = 1;
            from = m_start[++slot]; // one hit is enough: on to the next entry
        }
        for (size_t i = 0; i < held; ++i)
            every[i] &= seen[i];
    }
    return every;
}

bool FilterIndex::matches(qint64 position, const std::vector<QByteArray>& words, const std::vector<quint8>& every) const
{
    const int slot = slotOf(position);
    if (slot < 0)
        return false;
    if (size_t(slot) < every.size())
        return every[size_t(slot)] != 0;
    return matches(position, words);
}

qsizetype FilterIndex::bytes() const
{
    return qsizetype(m_text.capacity() + m_start.capacity() * sizeof(quint32)
        + m_slotByPosition.capacity() * sizeof(quint32) + m_farSlots.size() * 32);
}

} // namespace panelry
