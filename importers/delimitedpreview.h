// SPDX-License-Identifier: GPL-3.0-or-later
// The first lines of a delimited file as the new catalogue will hold them: one
// column per field that a column of the file goes to, in the order the mapping
// dialog offers the fields, and last the history text. A value that a field's
// picture will not read is marked: it goes into the history text instead.
#pragma once

#include "importers/columnmapping.h"

#include <QAbstractTableModel>
#include <optional>

namespace panelry {

struct Captions;

// What a field will hold of `typed`, shown as the main window shows it (text cut to
// its width, amounts and dates through their pictures); nothing when the field's
// picture does not read it.
std::optional<QString> storedForm(cf::Field field, const QString& typed);

// The history text an entry brings: its own history, then every value without a
// field of its own, each on a line under its label.
QString historyOf(const ForeignEntry& entry, const Captions& captions);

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

private:
    struct Cell {
        QString text;
        bool unread = false;
    };
    const Captions& m_captions;
    std::vector<cf::Field> m_fields; // the columns before the history text
    std::vector<std::vector<Cell>> m_rows;
};

} // namespace panelry
