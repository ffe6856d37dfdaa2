// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/delimitedpreview.h"

#include "catalog/app.h"
#include "runtime/picture.h"
#include "runtime/record.h"

#include <QBrush>
#include <QColor>

namespace panelry {

std::optional<QString> storedForm(cf::Field field, const QString& typed)
{
    const FieldDef& def = catalogSchema().fields[size_t(field)];
    std::optional<Picture> picture;
    if (def.type == FieldType::Decimal)
        picture = Picture::fromString(u"N$9.2B");
    else if (field == cf::LendDate)
        picture = Picture::fromString(u"d2");
    if (!picture)
        return storableText(typed, def.width);
    const auto number = picture->parseNumber(typed);
    if (!number || std::abs(*number) > picture->maximum())
        return std::nullopt;
    return picture->format(*number);
}

QString historyOf(const ForeignEntry& entry, const Captions& captions)
{
    QStringList lines;
    if (auto own = entry.fields.find(cf::Contents); own != entry.fields.end() && !own->second.trimmed().isEmpty())
        lines.append(own->second);
    for (const auto& [field, value] : entry.fields)
        if (field != cf::Contents && !storedForm(field, value))
            lines.append(fieldLabel(captions, field) + QStringLiteral(": ") + value);
    for (const auto& [label, value] : entry.unplaced)
        lines.append(label + QStringLiteral(": ") + value);
    return lines.join(QLatin1Char('\n'));
}

DelimitedPreviewModel::DelimitedPreviewModel(const Captions& captions, QObject* parent)
    : QAbstractTableModel(parent)
    , m_captions(captions)
{
}

QString DelimitedPreviewModel::markUnread(const QString& value)
{
    return value + QStringLiteral("  (not read: into the history text)");
}

void DelimitedPreviewModel::show(const ColumnMapping& mapping, const std::vector<DelimitedRow>& rows,
    const QString& folder)
{
    beginResetModel();
    m_fields.clear();
    for (cf::Field field : mappableFields())
        if (field != cf::Contents && mapping.columnOf(field) >= 0)
            m_fields.push_back(field);
    m_rows.clear();
    ForeignEntry entry;
    for (const DelimitedRow& row : rows) {
        fillEntry(mapping, row, folder, entry);
        std::vector<Cell> cells;
        for (cf::Field field : m_fields) {
            Cell cell;
            if (field == cf::GraphicFile) {
                cell.text = entry.coverPath;
            } else if (auto value = entry.fields.find(field); value != entry.fields.end()) {
                const auto stored = storedForm(field, value->second);
                cell.unread = !stored;
                cell.text = stored ? *stored : markUnread(value->second);
            }
            cells.push_back(cell);
        }
        cells.push_back({ storableText(historyOf(entry, m_captions), catalogSchema().fields[cf::Contents].width) });
        m_rows.push_back(std::move(cells));
    }
    endResetModel();
}

int DelimitedPreviewModel::rowCount(const QModelIndex& parent) const
{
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
        return index.column() == int(m_fields.size()) ? QString(cell.text).replace(QLatin1Char('\n'), QStringLiteral(" | "))
                                                      : cell.text;
    case Qt::ToolTipRole:
        if (cell.unread)
            return QStringLiteral("Not read as %1: this value goes into the history text, labelled.")
                .arg(fieldLabel(m_captions, m_fields[size_t(index.column())]));
        return cell.text;
    case Qt::ForegroundRole:
        return cell.unread ? QVariant(QBrush(QColor(0xB0, 0x00, 0x20))) : QVariant();
    default:
        return {};
    }
}

QVariant DelimitedPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section > int(m_fields.size()))
        return {};
    return section == int(m_fields.size()) ? QStringLiteral("History") : fieldLabel(m_captions, m_fields[size_t(section)]);
}

} // namespace panelry
