// SPDX-License-Identifier: GPL-3.0-or-later
// The first lines of a delimited file as the new catalogue will hold them, made by
// the import's own EntryWriter: the title, then one column per field that a column
// of the file goes to, in the order the mapping dialog offers the fields, and last
// the history text. A value that its field will not read is marked: it goes into
// the history text instead; so is the whole of a text cut to its field's width.
#pragma once

#include "importers/columnmapping.h"

#include <QAbstractTableModel>

namespace panelry {

struct Captions;

class DelimitedPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DelimitedPreviewModel(const Captions& captions, QObject* parent = nullptr);

    void show(const ColumnMapping& mapping, const std::vector<DelimitedRow>& rows, const QString& folder);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Marks the text of a value that goes into the history text instead of its field.
    static QString markUnread(const QString& value);
    static QString markCut(const QString& stored);

private:
    struct Cell {
        QString text;
        enum class Mark { None, Unread, Cut } mark = Mark::None;
    };
    const Captions& m_captions;
    std::vector<cf::Field> m_fields; // the columns before the history text
    std::vector<std::vector<Cell>> m_rows;
};

} // namespace panelry
