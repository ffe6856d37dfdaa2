// SPDX-License-Identifier: GPL-3.0-or-later
// The filter above the entry list: each keystroke narrows the shown tab's list
// to the entries whose edit fields show every typed word, case and accents
// aside. It only changes what the list shows: nothing is written, and the shown
// entry counts as left only when the list no longer holds it (then the first
// row is chosen as a click would choose it, so a changed entry is kept first).
#pragma once

#include "mainwin/filterindex.h"

#include <QObject>
#include <QString>
#include <vector>

class QLineEdit;
class QToolBar;

namespace panelry {

class MainWindow;

inline const QString FilterPlaceholder = QStringLiteral("Filter as you type");

class FilterBox : public QObject {
    Q_OBJECT
public:
    explicit FilterBox(MainWindow& window);

    QLineEdit* edit() const { return m_edit; }
    const FilterIndex& index() const { return m_index; }
    QToolBar* toolBar() const { return m_bar; }
    // The total while the list is narrowed: "N of M"; empty otherwise.
    QString totalText() const;
    // Empties the box and shows the whole list again.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const QString& typed);
    void showShownEntry();

    MainWindow& m_window;
    QToolBar* m_bar = nullptr;
    QLineEdit* m_edit = nullptr;
    FilterIndex m_index;
    QString m_typed; // what the box held when last applied
    std::vector<QByteArray> m_words;
    FilterIndex::Sought m_sought; // m_words sought in the index
    std::vector<quint8> m_every; // matchEvery() for m_words; empty when each row is asked
};

} // namespace panelry
