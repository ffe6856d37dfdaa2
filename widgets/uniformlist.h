// SPDX-License-Identifier: GPL-3.0-or-later
// A list box of one column whose rows are all one line high. Built on a table
// view: a QListView lays out every row again whenever the number of rows
// changes, which at hundreds of thousands of rows is the slowest part of adding
// or removing one; here a row's place is its number times the row height.
#pragma once

#include <QTableView>

namespace panelry {

class UniformListView : public QTableView {
    Q_OBJECT
public:
    explicit UniformListView(QWidget* parent = nullptr);

protected:
    // Home and End go to the first and last row, as in a list box.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
};

} // namespace panelry
