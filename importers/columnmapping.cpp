// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/columnmapping.h"

#include "catalog/app.h"
#include "catalog/captions.h"
#include "importers/amountreader.h"
#include "importers/entrywriter.h"
#include "values/daynumber.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace panelry {

namespace {

// Lower-case words of letters and digits: "Issue #" -> "issue", "Date_Purchased" -> "date purchased".
QStringList wordsOf(const QString& text)
{
    // Letters in any script are kept, since isLetterOrNumber() is not limited to ASCII. Each other
    // character becomes a space, so punctuation separates words but never forms one.
    QString folded;
    for (QChar c : text.toCaseFolded())
        folded += c.isLetterOrNumber() ? c : QLatin1Char(' ');
    // Runs of separators leave no empty words, and a header of punctuation alone gives an empty
    // list, which guessTarget() handles first. Capitals do not split a word: "CreatedDate" becomes
    // the single word "createddate", which is why the table below spells such names joined.
    return folded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One row of the guessing table. The words must be lower case and separated by single spaces,
// because they are compared as they stand with the output of wordsOf().
struct CommonName {
    const char* words; // every one of them among the header's words
    ColumnTarget target;
};

// Tried in order, so a more particular name comes before a word it holds
// ("issue date" before "issue", "cover price" before "price").
const std::vector<CommonName>& commonNames()
{
    using T = ColumnTarget;
    // Order also settles headers that hold two single-word names. "Series Title" goes to Location
    // because "series" precedes "title", and "Cover Artist" goes to Label because "artist"
    // precedes "cover". "name" is last, so that "Publisher Name" is decided by "publisher". Check
    // such pairs when adding or moving a row.
    static const std::vector<CommonName> table = {
        // Panelry's own exchange columns that the catalogue derives or stamps itself.
        { "deleted", T::leftOut() },
        { "createddate", T::leftOut() },
        { "createdtime", T::leftOut() },
        { "changeddate", T::leftOut() },
        { "changedtime", T::leftOut() },
        { "artistkey", T::leftOut() },
        { "titlekey", T::leftOut() },
        { "listbystars", T::leftOut() },
        { "graphicfile", T::toField(cf::GraphicFile) },
        { "contents", T::toField(cf::Contents) },
        { "songs", T::toField(cf::Songs) },

        { "issue date", T::toField(cf::CopyDate) },
        { "cover date", T::toField(cf::CopyDate) },
        { "release date", T::toField(cf::CopyDate) },
        { "publication date", T::toField(cf::CopyDate) },
        { "pub date", T::toField(cf::CopyDate) },
        { "published", T::toField(cf::CopyDate) },
        { "year", T::toField(cf::CopyDate) },
        { "purchase date", T::toField(cf::LendDate) },
        { "buy date", T::toField(cf::LendDate) },
        { "purchased", T::toField(cf::LendDate) },
        { "bought", T::toField(cf::LendDate) },
        { "acquired", T::toField(cf::LendDate) },
        { "cover price", T::history() }, // the publisher's price, not what the collector paid
        { "price", T::toField(cf::BuyPrice) },
        { "cost", T::toField(cf::BuyPrice) },
        { "paid", T::toField(cf::BuyPrice) },
        { "value", T::toField(cf::Value) },
        { "worth", T::toField(cf::Value) },
        { "series", T::toField(cf::Location) },
        { "title", T::toField(cf::Title) },
        { "comic", T::toField(cf::Title) },
        { "issue", T::toField(cf::Length) },
        { "number", T::toField(cf::Length) },
        { "no", T::toField(cf::Length) },
        { "nr", T::toField(cf::Length) },
        { "num", T::toField(cf::Length) },
        { "publisher", T::toField(cf::Artist) },
        { "imprint", T::toField(cf::Artist) },
        { "writer", T::toField(cf::Engineer) },
        { "author", T::toField(cf::Engineer) },
        { "penciller", T::toField(cf::Label) },
        { "penciler", T::toField(cf::Label) },
        { "pencils", T::toField(cf::Label) },
        { "artist", T::toField(cf::Label) },
        { "illustrator", T::toField(cf::Label) },
        { "editor", T::toField(cf::Producer) },
        { "condition", T::toField(cf::Condition) },
        { "grade", T::toField(cf::Condition) },
        { "category", T::toField(cf::Category) },
        { "genre", T::toField(cf::Category) },
        { "group", T::toField(cf::Media) },
        { "edition", T::toField(cf::Rating) },
        { "variant", T::toField(cf::Rating) },
        { "printing", T::toField(cf::Rating) },
        { "location", T::toField(cf::LentTo) },
        { "storage", T::toField(cf::LentTo) },
        { "box", T::toField(cf::LentTo) },
        { "shelf", T::toField(cf::LentTo) },
        { "date", T::toField(cf::LendDate) },
        { "history", T::toField(cf::Contents) },
        { "notes", T::toField(cf::Contents) },
        { "note", T::toField(cf::Contents) },
        { "comments", T::toField(cf::Contents) },
        { "comment", T::toField(cf::Contents) },
        { "remarks", T::toField(cf::Contents) },
        { "story", T::toField(cf::Songs) },
        { "characters", T::toField(cf::Songs) },
        { "plot", T::toField(cf::Songs) },
        { "synopsis", T::toField(cf::Songs) },
        { "summary", T::toField(cf::Songs) },
        { "description", T::toField(cf::Songs) },
        { "cover", T::toField(cf::GraphicFile) },
        { "image", T::toField(cf::GraphicFile) },
        { "picture", T::toField(cf::GraphicFile) },
        { "name", T::toField(cf::Title) },
    };
    return table;
}

// Tests for a subset without regard to order, and further words in the header do no harm: "Date of
// Issue" holds both words of "issue date". Words must match whole, so the table lists singular and
// plural forms separately.
bool holdsAll(const QStringList& header, const char* words)
{
    const QStringList wanted = QString::fromLatin1(words).split(QLatin1Char(' '));
    for (const QString& word : wanted)
        if (!header.contains(word))
            return false;
    return true;
}

} // namespace

const std::vector<cf::Field>& mappableFields()
{
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // returned reference.
    static const std::vector<cf::Field> fields = [] {
        std::vector<cf::Field> list(captionedFields().begin(), captionedFields().end());
        list.insert(list.end(), { cf::Contents, cf::Songs, cf::GraphicFile });
        return list;
    }();
    return fields;
}

ColumnTarget guessTarget(const QString& header, const Captions& captions)
{
    // The tests run from strict to loose: the captions and labels must equal the header word for
    // word and in order, while a common name only has to be contained in it. The first hit
    // decides.
    const QStringList words = wordsOf(header);
    // A header without letters or digits has nothing to compare with the captions or the table.
    // Only a lone "#" is taken as a field; a blank header or one such as "--" starts in the
    // history text.
    if (words.isEmpty())
        return header.trimmed() == QLatin1String("#") ? ColumnTarget::toField(cf::Length) : ColumnTarget::history();
    // A caption names its field, the user's own renamed ones first.
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        if (!captions.field[size_t(slot)].trimmed().isEmpty() && wordsOf(captions.field[size_t(slot)]) == words)
            return ColumnTarget::toField(captionedFields()[size_t(slot - 1)]);
    // The default captions still work after the user has renamed a field. They come second, so
    // when a default caption is now the user's name for another field, the user's meaning holds.
    for (int slot = 1; slot <= CaptionSlots; ++slot)
        if (wordsOf(defaultCaption(slot)) == words)
            return ColumnTarget::toField(captionedFields()[size_t(slot - 1)]);
    // These three fields have no caption slot, so the loops above cannot find them; their labels
    // come from fieldLabel().
    for (cf::Field field : { cf::Contents, cf::Songs, cf::GraphicFile })
        if (wordsOf(fieldLabel(captions, field)) == words)
            return ColumnTarget::toField(field);
    for (const CommonName& name : commonNames())
        if (holdsAll(words, name.words))
            return name.target;
    return ColumnTarget::history();
}

ColumnMapping ColumnMapping::guess(const QStringList& headers, const Captions& captions)
{
    // The targets are built in header order, which keeps both lists the same length with matching
    // indexes. Two headers may be guessed to the same field; that is not settled here but by
    // isSecondFor() when a row is read.
    ColumnMapping mapping;
    mapping.headers = headers;
    for (const QString& header : headers)
        mapping.targets.push_back(guessTarget(header, captions));
    return mapping;
}

int ColumnMapping::columnOf(cf::Field field) const
{
    // Whole targets are compared, not just their fields: history and left-out targets carry
    // cf::Title as a filler, and comparing the field alone would take such a column for the title.
    for (size_t column = 0; column < targets.size(); ++column)
        if (targets[column] == ColumnTarget::toField(field))
            return int(column);
    return -1;
}

bool ColumnMapping::isSecondFor(int column) const
{
    // `column` must be an index into the targets, as it is not checked here. With columns 1 and 4
    // both mapped to Title, columnOf() gives 1, so the answer is false for 1 and true for 4.
    const ColumnTarget& target = targets[size_t(column)];
    return target.kind == ColumnTarget::Kind::Field && columnOf(target.field) != column;
}

bool holdsNothing(const ForeignEntry& entry)
{
    // Text bound for the history or a cover picture is enough to make the row a comic, whatever
    // its fields hold.
    if (!entry.unplaced.isEmpty() || !entry.coverPath.isEmpty())
        return false;
    for (const auto& [field, value] : entry.fields) {
        const bool amount = catalogSchema().fields[size_t(field)].type == FieldType::Decimal;
        // An amount that cannot be read counts as content: value_or(1) turns the missing number
        // into a non-zero one, so a price such as "n/a" keeps the row, while one that reads as
        // zero does not.
        if (amount ? typedNumber(field, value).value_or(1) != 0 : !value.trimmed().isEmpty())
            return false;
    }
    return true;
}

QString ColumnMapping::nameOf(qsizetype column) const
{
    // Columns count from 0 here but from 1 in the name shown, so a blank header at index 2 is
    // called "Column 3".
    const QString header = column < headers.size() ? headers[column].trimmed() : QString();
    return header.isEmpty() ? QStringLiteral("Column %1").arg(column + 1) : header;
}

QString typedDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    QDate date;
    // The \2 makes the second separator repeat the first, so "2001-03/04" is not taken as a date.
    // A time after the day, as in "2001-03-04T10:30:00Z", is accepted and dropped.
    static const QRegularExpression yearFirst(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})([T ][\\d:.]*Z?)?$"));
    static const QRegularExpression compact(QStringLiteral("^\\d{8}$"));
    // Five or six digits cannot be confused with the eight of the compact form, so the order of
    // the tests below does not matter for them.
    static const QRegularExpression dayDigits(QStringLiteral("^\\d{5,6}$"));
    if (const auto m = yearFirst.match(trimmed); m.hasMatch())
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    else if (compact.match(trimmed).hasMatch())
        date = QDate(trimmed.left(4).toInt(), trimmed.mid(4, 2).toInt(), trimmed.right(2).toInt());
    else if (dayDigits.match(trimmed).hasMatch())
        date = dateOfDay(trimmed.toLongLong()); // Panelry's own export writes day numbers
    // Digits in the right pattern may still be no date: "2001-02-30" gives an invalid QDate. Such
    // text, and a date that dayNumber() turns down, is returned untouched, spaces included, so
    // that the caller still has what the file said.
    if (!date.isValid() || !dayNumber(date))
        return text;
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

void fillEntry(const ColumnMapping& mapping, const DelimitedRow& row, const QString& folder, ForeignEntry& entry)
{
    // The caller may reuse one entry for many rows, so whatever the previous row left is dropped
    // first.
    entry.clear();
    for (qsizetype column = 0; column < row.values.size(); ++column) {
        const QString& value = row.values[column];
        // A blank cell leaves no field, label or history line behind.
        if (value.trimmed().isEmpty())
            continue;
        // A row can have more values than the header has columns; the surplus goes to the history
        // text under a "Column n" name.
        const ColumnTarget target
            = size_t(column) < mapping.targets.size() ? mapping.targets[size_t(column)] : ColumnTarget::history();
        if (target.kind == ColumnTarget::Kind::LeftOut)
            continue;
        // The order of this test matters: a column beyond the mapping has a history target, so
        // isSecondFor() is not reached with an index it cannot take. Being second depends on the
        // mapping alone, so the later column goes to the history text even where the first one is
        // blank in this row.
        if (target.kind == ColumnTarget::Kind::History || mapping.isSecondFor(int(column))) {
            entry.unplaced.append({ mapping.nameOf(column), value });
            continue;
        }
        entry.labels[target.field] = mapping.nameOf(column);
        switch (target.field) {
        case cf::Value:
        case cf::BuyPrice:
            entry.fields[target.field] = typedAmount(value);
            break;
        case cf::LendDate:
            entry.fields[target.field] = typedDate(value);
            break;
        case cf::GraphicFile: {
            // QDir applies to a relative path only; an absolute path in the cell is used as it is.
            const QFileInfo picture(QDir(folder), value.trimmed());
            if (picture.isFile())
                entry.coverPath = picture.absoluteFilePath();
            else
                entry.unplaced.append({ mapping.nameOf(column), value });
            break;
        }
        default:
            entry.fields[target.field] = value;
        }
    }
    // %L1 writes the count with the locale's digit grouping. Only the number of surplus values is
    // recorded, not their text.
    if (row.valuesBeyond > 0)
        entry.unplaced.append({ QStringLiteral("Left out"),
            QStringLiteral("%L1 more values on this line than Panelry reads").arg(row.valuesBeyond) });
}

} // namespace panelry
