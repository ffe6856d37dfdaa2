// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog in which the user says where each column of a delimited file goes,
// with the separator and encoding found (either can be changed) and a preview of
// the first lines as the new catalogue will hold them.
#pragma once

#include "importers/delimitedpreview.h"
#include "importers/delimitedreader.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QTableView;

namespace panelry {

struct Captions;

inline constexpr int PreviewRows = 20;

class DelimitedDialog : public QDialog {
    Q_OBJECT
public:
    // `reader` is open on a file without a problem; on OK it holds the format and
    // the mapping chosen.
    DelimitedDialog(const Captions& captions, DelimitedReader& reader, QWidget* parent = nullptr);

    // The combo box of column `column` (from 0), for its owner's tests of layout.
    QComboBox* columnBox(int column) const;

private:
    void formatChosen();
    void rebuildColumns();
    void columnChosen();
    void refresh();
    ColumnTarget targetAt(const QComboBox& box) const;
    void showTarget(QComboBox& box, ColumnTarget target);

    const Captions& m_captions;
    DelimitedReader& m_reader;
    QComboBox* m_separator = nullptr;
    QComboBox* m_encoding = nullptr;
    QLabel* m_found = nullptr;
    QLabel* m_problem = nullptr;
    QWidget* m_columnsPanel = nullptr;
    QGridLayout* m_columnsGrid = nullptr;
    std::vector<QComboBox*> m_boxes;
    std::vector<QLabel*> m_headerLabels;
    QLabel* m_note = nullptr;
    DelimitedPreviewModel* m_preview = nullptr;
    QTableView* m_previewView = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    std::vector<DelimitedRow> m_rows;
};

// Opens the dialog over `reader`; true when the user chose OK.
bool chooseDelimitedColumns(const Captions& captions, DelimitedReader& reader, QWidget* parent);

} // namespace panelry
