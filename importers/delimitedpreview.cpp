// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedpreview.h"

#include "catalog/app.h"
#include "importers/coverfolder.h"
#include "importers/entrywriter.h"
#include "store/record.h"
#include "values/picture.h"

#include <QDateTime>

#include <QBrush>
#include <QColor>

namespace panelry {

namespace {

const Picture& amountPicture()
{
    // The result is dereferenced without a test, so this string must be one that
    // Picture::fromString() accepts; the same holds for the date picture below.
    static const Picture picture = *Picture::fromString(u"N$9.2B");
    return picture;
}

const Picture& datePicture()
{
    static const Picture picture = *Picture::fromString(u"d2");
    return picture;
}

} // namespace

// Only a reference to the captions is kept, so they must outlive the model.
DelimitedPreviewModel::DelimitedPreviewModel(const Captions& captions, QObject* parent)
    : QAbstractTableModel(parent)
    , m_captions(captions)
{
}

QString DelimitedPreviewModel::markUnread(const QString& value)
{
    return value + QStringLiteral("  (not read: into the history text)");
}

QString DelimitedPreviewModel::markCut(const QString& stored)
{
    return stored + QStringLiteral("  (cut: whole into the history text)");
}

void DelimitedPreviewModel::show(
    const ColumnMapping& mapping, const std::vector<DelimitedRow>& rows, const QString& folder)
{
    // The set of columns changes along with the rows, so the whole model is reset and views read
    // everything again.
    beginResetModel();
    // The title is shown first even when no column goes to it. It is skipped in the loop to avoid
    // a second one, and Contents is skipped because the history text has its own last column.
    m_fields = { cf::Title };
    for (cf::Field field : mappableFields())
        if (field != cf::Title && field != cf::Contents && mapping.columnOf(field) >= 0)
            m_fields.push_back(field);
    m_rows.clear();

    // Nothing is copied for a preview: the entries go without their pictures.
    CoverFolder noCovers { QString() };
    // The writer needs somewhere to put its warnings; here they are dropped when show() returns.
    ImportWarnings warnings;
    EntryWriter writer(m_captions, QDateTime::currentDateTime(), noCovers, warnings);
    const Schema& schema = catalogSchema();
    Record record(schema);
    ForeignEntry entry;
    for (const DelimitedRow& row : rows) {
        fillEntry(mapping, row, folder, entry);
        if (holdsNothing(entry))
            continue; // not imported either
        // The path is taken out so that the writer finds no picture to copy, and kept so that the
        // cover column can still show it.
        const QString cover = entry.coverPath;
        entry.coverPath.clear();
        writer.write(entry, record);
        std::vector<Cell> cells;
        for (cf::Field field : m_fields) {
            Cell cell;
            const auto given = entry.fields.find(field);
            // A value is unread when the cell held text, its field takes an amount or the date,
            // and typedNumber() gives nothing. A price of "n/a" is marked, while a missing price
            // is not.
            const bool unread = given != entry.fields.end() && !given->second.trimmed().isEmpty()
                && (schema.fields[size_t(field)].type == FieldType::Decimal || field == cf::LendDate)
                && !typedNumber(field, given->second);
            // The cover comes first because the record has no path for it; what is shown is the
            // source picture, not the name a copy would get.
            if (field == cf::GraphicFile) {
                cell.text = cover;
            } else if (unread) {
                cell.mark = Cell::Mark::Unread;
                cell.text = markUnread(given->second.trimmed());
            } else if (schema.fields[size_t(field)].type == FieldType::Decimal) {
                cell.text = amountPicture().format(record.number(field));
            } else if (field == cf::LendDate) {
                // The record keeps this date as a day number in text, so it is turned into a
                // number before formatting.
                cell.text = datePicture().format(record.text(field).toLongLong());
            } else {
                cell.text = record.text(field);
                // The length is taken from the trimmed text as given, because the record already
                // holds the shortened one. With a width of 30, a text of 30 characters fits and
                // one of 31 is marked.
                if (given != entry.fields.end()
                    && characterCount(given->second.trimmed()) > schema.fields[size_t(field)].width) {
                    cell.mark = Cell::Mark::Cut;
                    cell.text = markCut(cell.text);
                }
            }
            cells.push_back(cell);
        }
        // Read after the write, so it includes the values the writer moved to the history text.
        // This cell has no mark, which data() relies on.
        cells.push_back({ record.text(cf::Contents) });
        m_rows.push_back(std::move(cells));
    }
    endResetModel();
}

int DelimitedPreviewModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent has no rows; columnCount() follows the same rule.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DelimitedPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size()) + 1;
}

QVariant DelimitedPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Cell& cell = m_rows[size_t(index.row())][size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // The history text is put on one line to fit its row; the tooltip keeps the line breaks.
        return index.column() == int(m_fields.size())
            ? QString(cell.text).replace(QLatin1Char('\n'), QStringLiteral(" | "))
            : cell.text;
    case Qt::ToolTipRole:
        // The column is a valid index into m_fields here, because only field cells are ever
        // marked; the history column would lie one past the end.
        if (cell.mark == Cell::Mark::Unread)
            return QStringLiteral("Not read as %1: this value goes into the history text, labelled.")
                .arg(fieldLabel(m_captions, m_fields[size_t(index.column())]));
        if (cell.mark == Cell::Mark::Cut)
            return QStringLiteral("Longer than %1 holds: it is cut, and the whole value goes into the history text.")
                .arg(fieldLabel(m_captions, m_fields[size_t(index.column())]));
        return cell.text;
    case Qt::ForegroundRole:
        return cell.mark != Cell::Mark::None ? QVariant(QBrush(QColor(0xB0, 0x00, 0x20))) : QVariant();
    default:
        return {};
    }
}

QVariant DelimitedPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // This numbers the rows shown, not the lines of the file, since entries that hold nothing were
    // skipped.
    if (orientation == Qt::Vertical)
        return section + 1;
    // A section equal to the number of fields is allowed: it is the history column.
    if (section < 0 || section > int(m_fields.size()))
        return {};
    return section == int(m_fields.size()) ? QStringLiteral("History")
                                           : fieldLabel(m_captions, m_fields[size_t(section)]);
}

} // namespace panelry
