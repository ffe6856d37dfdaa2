// SPDX-License-Identifier: GPL-3.0-or-later
// Loans: Comic Book > "Lend..." records who has the shown comic, since when and
// until when; "Returned" clears it. Both are saves of the shown entry, undone
// like any save. Lent comics carry a mark in the list (and its tooltip says who
// has them) and in the form; View > "Lent Comic Books..." lists them all, the
// overdue ones marked, and can show them under a tab of their own.
#pragma once

#include "catalog/loan.h"
#include "widgets/windowdef.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QLabel;

namespace panelry {

class MainWindow;
struct ListRow;

inline const QString LentTabText = QStringLiteral("Lent");

// The Lend dialog: the borrower, the day lent (today unless changed) and a due
// day that may stay blank. OK keeps them in `loan` only when they make sense.
class LendDialog : public QDialog {
    Q_OBJECT
public:
    LendDialog(Loan& loan, std::function<void(const QString&)> refuse, const std::function<void()>& beep,
        QWidget* parent = nullptr);
    const BuiltWindow& controls() const { return m_built; }
    static WindowDef definition();

private:
    void accept() override;

    Loan& m_loan;
    std::function<void(const QString&)> m_refuse;
    BuiltWindow m_built;
};

// One line of the Lent view.
struct LentEntry {
    qint64 position = 0;
    QString line; // the entry's title line
    Loan loan;
};

class LentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Comic, Borrower, Since, Due, Columns };
    LentModel(std::vector<LentEntry> entries, qint64 today, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    const std::vector<LentEntry>& entries() const { return m_entries; }

private:
    std::vector<LentEntry> m_entries;
    qint64 m_today;
};

// "Lent Comic Books": every lent comic with who has it, since when and until
// when. "Show in List" lists them under the tab "Lent", the chosen one shown.
class LentWindow : public QDialog {
    Q_OBJECT
public:
    LentWindow(std::vector<LentEntry> entries, qint64 today, QWidget* parent = nullptr);
    // The position chosen by "Show in List"; 0 when the window was closed.
    qint64 chosen() const { return m_chosen; }
    const LentModel& model() const { return *m_model; }

private:
    LentModel* m_model;
    qint64 m_chosen = 0;
};

// "Lent to Ann since 01/12/2027, due 01/26/2027 (overdue)".
QString loanText(const Loan& loan, qint64 today);

class Lending : public QObject {
    Q_OBJECT
public:
    explicit Lending(MainWindow& window);

    // The loan of a listed version (none when not lent).
    Loan loanAt(qint64 position) const { return m_loans.value(position); }
    // Marks the form for the entry now shown and enables Returned.
    void showShownEntry();

    // Asks for the loan (the dialog); replaceable so a test can see it asked.
    std::function<bool(Loan&)> askLoan;

private:
    void lend();
    void returned();
    void showLentView();
    void readLoans();
    QVariant rowData(const ListRow& row, int role) const;
    qint64 today() const;

    MainWindow& m_window;
    QHash<qint64, Loan> m_loans; // by record position, lent versions only
    QAction* m_formMark = nullptr; // in the title field
};

} // namespace panelry
