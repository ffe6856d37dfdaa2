// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/entrywriter.h"

#include "importers/amountreader.h"
#include "importers/importcommand.h" // quoted
#include "values/daynumber.h"
#include "values/picture.h"

#include <array>

namespace panelry {

namespace {

// One line as an entry holds it: the form's single-line fields take no breaks.
QString oneLine(const QString& value)
{
    // Each break or tab becomes one blank, so a CR LF inside the text leaves two.
    QString out = value;
    for (QChar& c : out)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return out.trimmed();
}

const QString Untitled = QStringLiteral("(no title)");

} // namespace

// Counts past the limit too: after 250 warnings total() is 250 and shown() holds the first 200.
void ImportWarnings::add(const QString& text)
{
    ++m_total;
    if (m_shown.size() < Kept)
        m_shown << text;
}

void ImportWarnings::add(const QStringList& texts)
{
    for (const QString& text : texts)
        add(text);
}

// A blank amount reads as 0, while the date is handed to its picture before that test. Both
// patterns must be ones Picture::fromString accepts, as the results are dereferenced at once.
std::optional<qint64> typedNumber(cf::Field field, const QString& typed)
{
    static const Picture amount = *Picture::fromString(u"N$9.2B");
    static const Picture date = *Picture::fromString(u"d2");
    if (field == cf::LendDate)
        return date.parseNumber(typed.trimmed());
    if (typed.trimmed().isEmpty())
        return 0;
    const std::optional<QString> read = readAmount(typed);
    return read ? amount.parseNumber(*read) : std::nullopt;
}

// The moment is split into day and time once, so all records of one writer carry the same stamp.
// Captions, covers and warnings are kept by reference and must outlive the writer.
EntryWriter::EntryWriter(
    const Captions& captions, const QDateTime& moment, CoverFolder& covers, ImportWarnings& warnings)
    : m_captions(captions)
    , m_day(today(moment))
    , m_time(now(moment))
    , m_covers(covers)
    , m_warnings(warnings)
{
}

void EntryWriter::stamp(Record& record) const
{
    record.setNumber(cf::CreatedDate, m_day);
    record.setNumber(cf::CreatedTime, m_time);
    record.setNumber(cf::ChangedDate, m_day);
    record.setNumber(cf::ChangedTime, m_time);
}

// Clearing comes first, or it would wipe the stamps, the only values set here.
void EntryWriter::writePlaceholder(Record& record) const
{
    record.clear();
    stamp(record);
}

// The order matters: the fields settle the title, which the cover and text warnings quote, and
// loan, unplaced values and cover may all add to `moved` before it is joined into the history.
void EntryWriter::write(const ForeignEntry& entry, Record& record)
{
    record.clear();
    const Schema& schema = catalogSchema();
    QStringList moved; // "Label: value" lines for the history text
    // The entry's own label for a field wins unless it is blank; then the caption in force is
    // used.
    const auto label = [&](cf::Field field) {
        const auto own = entry.labels.find(field);
        return own != entry.labels.end() && !own->second.trimmed().isEmpty() ? own->second
                                                                             : fieldLabel(m_captions, field);
    };

    for (const auto& [field, given] : entry.fields) {
        // Both long texts are placed at the end by placeTexts(). The range test guards the index
        // into schema.fields.
        if (field == cf::Contents || field == cf::Songs || field < 0 || field >= cf::Count)
            continue;
        const FieldDef& def = schema.fields[size_t(field)];
        if (def.type == FieldType::Decimal || field == cf::LendDate) {
            if (given.trimmed().isEmpty())
                continue;
            const std::optional<qint64> number = typedNumber(field, given);
            if (!number) {
                moved << label(field) + QStringLiteral(": ") + given.trimmed();
                continue;
            }
            // The purchase date is stored as text, its day number in digits, and a 0 as empty
            // text.
            if (field == cf::LendDate)
                record.setText(field, *number == 0 ? QString() : QString::number(*number));
            else
                record.setNumber(field, *number);
        } else if (def.type == FieldType::Text) {
            const QString value = oneLine(given);
            record.setText(field, storableText(value, def.width));
            // The whole value is moved, not just its tail: with a width of 30, 30 characters stay
            // put and 31 also go to the history.
            if (characterCount(value) > def.width)
                moved << label(field) + QStringLiteral(": ") + value;
        }
    }
    if (record.isBlank(cf::Title)) {
        // A blank title is removed when the catalogue is next opened: the entry
        // would be lost. Its series and issue name it instead, when it has them.
        QString title = record.text(cf::Location);
        // Series "Saga" with issue "7" gives "Saga #7"; an issue without a series gives the
        // untitled text.
        if (!title.isEmpty() && !record.isBlank(cf::Length))
            title += QStringLiteral(" #") + record.text(cf::Length);
        record.setText(cf::Title, title.isEmpty() ? Untitled : title);
    }

    placeLoan(entry, record, moved);
    for (const auto& [name, value] : entry.unplaced)
        if (!value.trimmed().isEmpty())
            moved << name + QStringLiteral(": ") + value.trimmed();
    placeCover(entry, record, moved);

    // The history text: its own value first, then whatever had no place.
    QString history = rtrimmed(entry.fields.count(cf::Contents) ? entry.fields.at(cf::Contents) : QString());
    // A history "Signed copy" and one moved value give "Signed copy", then "Pages: 32" on the next
    // line.
    if (!moved.isEmpty())
        history += (history.isEmpty() ? QString() : QStringLiteral("\n")) + moved.join(u'\n');
    placeTexts(record, history, rtrimmed(entry.fields.count(cf::Songs) ? entry.fields.at(cf::Songs) : QString()));
    BuildKeys(record);
    stamp(record);
    record.setNumber(cf::Deleted, 0);
}

// Needs the title in the record already, for the warning. Widths are in characters, so a history
// of 1,200 with a width of 1,000 carries 200 over.
void EntryWriter::placeTexts(Record& record, QString history, QString story)
{
    const Schema& schema = catalogSchema();
    const int historyWidth = schema.fields[cf::Contents].width;
    const int storyWidth = schema.fields[cf::Songs].width;
    if (characterCount(history) > historyWidth) {
        // What the history cannot hold continues after the story, marked.
        const QString kept = firstCharacters(history, historyWidth);
        // kept.size() is in QString units, not characters, which is what mid() expects.
        const QString rest = history.mid(kept.size());
        history = kept;
        story
            += (story.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("History, continued:\n") + rest;
    }
    // The count includes the marker: a story of 4,900 plus 2 breaks, the 20-character marker and
    // 200 carried over is 5,122, so a width of 5,000 leaves out 122.
    if (characterCount(story) > storyWidth)
        m_warnings.add(QStringLiteral("\"%1\": %2 characters of its history and story texts did not fit and "
                                      "were left out.")
                           .arg(record.text(cf::Title))
                           .arg(characterCount(story) - storyWidth));
    record.setText(cf::Contents, storableText(history, historyWidth));
    record.setText(cf::Songs, storableText(story, storyWidth));
}

// Leaves title, cover, stamps and other fields of the record as they are. The texts are read back
// from the record and placed again, so what write() carried over has to be recognised by its
// marker.
void EntryWriter::add(const ForeignEntry& entry, Record& record)
{
    QStringList moved;
    placeLoan(entry, record, moved);
    for (const auto& [name, value] : entry.unplaced)
        if (!value.trimmed().isEmpty())
            moved << name + QStringLiteral(": ") + value.trimmed();
    if (moved.isEmpty())
        return;
    QString history = rtrimmed(record.text(cf::Contents));
    QString story = rtrimmed(record.text(cf::Songs));
    // Text the history could not hold went on after the story: what is added follows it there.
    const qsizetype continued = story.indexOf(QStringLiteral("History, continued:\n"));
    // Appending to a history that is already full would make placeTexts() write a second marker;
    // here the history goes back unchanged.
    if (continued >= 0) {
        story += u'\n' + moved.join(u'\n');
    } else {
        history += (history.isEmpty() ? QString() : QStringLiteral("\n")) + moved.join(u'\n');
    }
    placeTexts(record, history, story);
}

// An entry that is not lent leaves the record's loan untouched, so add() cannot clear one set
// earlier. A borrower too long for the field also goes to `moved` in full.
void EntryWriter::placeLoan(const ForeignEntry& entry, Record& record, QStringList& moved) const
{
    if (!entry.loan.isLent())
        return;
    const QString borrower = oneLine(entry.loan.borrower);
    const int width = catalogSchema().fields[cf::GivenTo].width;
    setLoan(record, { storableText(borrower, width), entry.loan.since, entry.loan.due });
    if (characterCount(borrower) > width)
        moved << QStringLiteral("Lent to: ") + borrower;
}

// A path takes precedence over embedded data. A failure does not stop the entry: it is always
// warned about with the reason, and goes to `moved` only when the entry has a cover label.
void EntryWriter::placeCover(const ForeignEntry& entry, Record& record, QStringList& moved)
{
    if (entry.coverPath.isEmpty() && entry.coverData.isEmpty())
        return;
    QString why;
    const std::optional<QString> stored = entry.coverPath.isEmpty()
        ? m_covers.addData(entry.coverData, entry.coverName, why)
        : m_covers.addFile(entry.coverPath, why);
    if (stored) {
        record.setText(cf::GraphicFile, *stored);
        return;
    }
    // The history line prefers the cover's name, while the warning prefers the path that was
    // tried.
    const QString named = entry.coverName.isEmpty() ? entry.coverPath : entry.coverName;
    m_warnings.add(
        QStringLiteral("\"%1\": the cover picture %2 was left out: %3.")
            .arg(record.text(cf::Title), quoted(entry.coverPath.isEmpty() ? entry.coverName : entry.coverPath), why));
    if (!entry.coverLabel.isEmpty())
        moved << entry.coverLabel + QStringLiteral(": ") + named;
}

} // namespace panelry
