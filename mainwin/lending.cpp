// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/lending.h"

#include "catalog/catalogrecord.h"
#include "mainwin/browse.h"
#include "mainwin/editfields.h"
#include "mainwin/entryediting.h"
#include "mainwin/findcommand.h"
#include "mainwin/mainwindow.h"
#include "mainwin/smalldialog.h"
#include "values/daynumber.h"
#include "values/picture.h"
#include "widgets/boundentry.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace panelry {

namespace {

// Turns a day number into text through the d2 picture. Zero or a negative number means no date and
// gives an empty string, so an absent day shows as a blank cell in the lent list.
QString dayText(qint64 day)
{
    return day > 0 ? Picture::fromString(QStringLiteral("d2"))->format(day) : QString();
}

// Draws the mark afresh as a 12 by 12 pixel disc on a transparent ground. The letter changes along
// with the colour (red with "!" when overdue, amber with "L" otherwise), so the two states can be
// told apart without seeing the colour.
QIcon loanMark(bool overdue)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(overdue ? QColor(0xc0, 0x20, 0x20) : QColor(0xe0, 0x90, 0x10));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    painter.setPen(Qt::white);
    QFont font;
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 12, 12), Qt::AlignCenter, overdue ? QStringLiteral("!") : QStringLiteral("L"));
    return QIcon(pixmap);
}

} // namespace

// Builds the sentence piece by piece and leaves out a day that is not set: a loan to Ann with
// neither day gives just "Lent to Ann". An entry that is not lent gives an empty string, which
// showShownEntry() relies on to clear the tooltip and description.
QString loanText(const Loan& loan, qint64 today)
{
    if (!loan.isLent())
        return {};
    QString text = QStringLiteral("Lent to ") + loan.borrower;
    if (loan.since > 0)
        text += QStringLiteral(" since ") + dayText(loan.since);
    if (loan.due > 0)
        text += QStringLiteral(", due ") + dayText(loan.due);
    if (loan.isOverdue(today))
        text += QStringLiteral(" (overdue)");
    return text;
}

// The names Borrower, LentSince and LentDue are the link to the rest of the dialog: the
// constructor fills the entries by them and accept() reads them back. A name changed here must be
// changed there too, or accept() finds no control and returns without closing.
WindowDef LendDialog::definition()
{
    WindowDef def = smallDialogDef(QStringLiteral("LendDialog"), QStringLiteral("Lend Comic Book"), 200, 92);
    addControl(def, ControlKind::Text, "BorrowerPrompt", "Lent &to:", 7, 9);
    ControlDef& borrower = addControl(def, ControlKind::Entry, "Borrower", "", 60, 7, 130, 12);
    borrower.picture = QStringLiteral("s50");
    borrower.label = QStringLiteral("BorrowerPrompt");
    addControl(def, ControlKind::Text, "SincePrompt", "&Since:", 7, 27);
    ControlDef& since = addControl(def, ControlKind::Entry, "LentSince", "", 60, 25, 50, 12);
    since.picture = QStringLiteral("d2");
    since.label = QStringLiteral("SincePrompt");
    addControl(def, ControlKind::Text, "DuePrompt", "&Due back:", 7, 45);
    ControlDef& due = addControl(def, ControlKind::Entry, "LentDue", "", 60, 43, 50, 12);
    due.picture = QStringLiteral("d2");
    due.label = QStringLiteral("DuePrompt");
    addControl(def, ControlKind::Text, "DueNote", "(may stay blank)", 115, 45);
    addOkCancel(def, 47, 113, 68);
    return def;
}

// Works on the caller's loan, which must outlive the dialog. The fields start with its values, and
// it is written only at the end of accept(), so cancelling leaves it as it was.
LendDialog::LendDialog(
    Loan& loan, std::function<void(const QString&)> refuse, const std::function<void()>& beep, QWidget* parent)
    : QDialog(parent)
    , m_loan(loan)
    , m_refuse(std::move(refuse))
{
    m_built = buildWindow(*this, definition(), beep);
    if (auto* entry = m_built.get<BoundEntry>(QStringLiteral("Borrower")))
        entry->setStoredText(loan.borrower);
    if (auto* entry = m_built.get<BoundEntry>(QStringLiteral("LentSince")))
        entry->setStoredNumber(loan.since);
    if (auto* entry = m_built.get<BoundEntry>(QStringLiteral("LentDue")))
        entry->setStoredNumber(loan.due);
    connectOkCancel(m_built, *this);
}

// Checks the borrower, then the day lent, then the day due. The first that fails is reported and
// gets the focus, and returning before QDialog::accept() is what keeps the window open. The loan
// is not touched until all three have passed, so it never holds half of an answer.
void LendDialog::accept()
{
    auto* borrower = m_built.get<BoundEntry>(QStringLiteral("Borrower"));
    auto* since = m_built.get<BoundEntry>(QStringLiteral("LentSince"));
    auto* due = m_built.get<BoundEntry>(QStringLiteral("LentDue"));
    if (!borrower || !since || !due)
        return;
    // Each refusal keeps the dialog and what was typed, so the user can mend it.
    if (!borrower->complete() || borrower->storedText().trimmed().isEmpty()) {
        m_refuse(QStringLiteral("Type the name of the person who has the comic book."));
        borrower->setFocus();
        return;
    }
    // Unlike the day due, the day lent is required, so a blank (zero) is refused here.
    if (!since->complete() || since->storedNumber() <= 0) {
        m_refuse(QStringLiteral("Type the day the comic book was lent as month/day/year, for example 01/31/2027."));
        since->setFocus();
        return;
    }
    // The order of the days matters only when a day due is given. With day 100 as the day lent, 99
    // is refused, 100 is accepted (due the same day) and 0 is accepted as no day due.
    if (!due->complete() || (due->storedNumber() > 0 && due->storedNumber() < since->storedNumber())) {
        m_refuse(QStringLiteral("The day it is due back must be a date (month/day/year) on or after the day it was "
                                "lent, or blank."));
        due->setFocus();
        return;
    }
    m_loan.borrower = borrower->storedText().trimmed();
    m_loan.since = since->storedNumber();
    // Anything below zero is stored as 0, the one value for no day due.
    m_loan.due = std::max<qint64>(due->storedNumber(), 0);
    QDialog::accept();
}

// Holds its own copy of the entries and the day they are judged by. Both are fixed at
// construction, so a window left open past midnight keeps its colours and matches the overdue
// count in its summary.
LentModel::LentModel(std::vector<LentEntry> entries, qint64 today, QObject* parent)
    : QAbstractTableModel(parent)
    , m_entries(std::move(entries))
    , m_today(today)
{
}

int LentModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: Qt expects no rows under a valid parent, since cells have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int LentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

// Answers by role first, then by column. An overdue row is coloured in every column, while the
// mark stands only in the comic column. For other rows the colour request falls through to the
// role check and returns nothing, which leaves the view its normal text colour.
QVariant LentModel::data(const QModelIndex& index, int role) const
{
    // Past this check the row is within the list, so it can index the entries directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LentEntry& entry = m_entries[size_t(index.row())];
    const bool overdue = entry.loan.isOverdue(m_today);
    if (role == Qt::ForegroundRole && overdue)
        return QColor(0xb0, 0x10, 0x10);
    if (role == Qt::DecorationRole && index.column() == Comic)
        return loanMark(overdue);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case Comic:
        return entry.line.trimmed();
    case Borrower:
        return entry.loan.borrower;
    case Since:
        return dayText(entry.loan.since);
    case Due:
        return overdue ? dayText(entry.loan.due) + QStringLiteral(" (overdue)") : dayText(entry.loan.due);
    default:
        return {};
    }
}

QVariant LentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The section number indexes this array, so the titles must stand in the order of the column
    // constants that data() switches on.
    static const char* titles[] = { "Comic Book", "Lent To", "Since", "Due Back" };
    return section >= 0 && section < Columns ? QString::fromLatin1(titles[section]) : QVariant();
}

// The window owns the model and reports its result through the chosen position. That is set only
// by choosing a row; after Close it stays at 0, which showLentView() takes as nothing to do.
LentWindow::LentWindow(std::vector<LentEntry> entries, qint64 today, QWidget* parent)
    : QDialog(parent)
    , m_model(new LentModel(std::move(entries), today, this))
{
    setObjectName(QStringLiteral("LentWindow"));
    setWindowTitle(QStringLiteral("Lent Comic Books"));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(this);
    int overdue = 0;
    // Counted from the model because the entries were moved into it and the parameter no longer
    // holds them.
    for (const LentEntry& e : m_model->entries())
        overdue += e.loan.isOverdue(today) ? 1 : 0;
    summary->setObjectName(QStringLiteral("LentSummary"));
    summary->setText(m_model->entries().empty()
            ? QStringLiteral("No comic book is lent.")
            : QStringLiteral("%1 lent, %2 overdue.").arg(m_model->entries().size()).arg(overdue));
    layout->addWidget(summary);
    auto* table = new QTableView(this);
    table->setObjectName(QStringLiteral("LentList"));
    table->setAccessibleName(QStringLiteral("Lent Comic Books"));
    table->setModel(m_model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeColumnsToContents();
    // The header's length is the sum of the column widths, so it has to be read after the columns
    // were fitted to their contents, and that in turn after the model was set.
    table->setMinimumSize(table->horizontalHeader()->length() + 40, 240);
    layout->addWidget(table);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* show = buttons->addButton(QStringLiteral("&Show in List"), QDialogButtonBox::AcceptRole);
    show->setObjectName(QStringLiteral("ShowInList"));
    show->setEnabled(!m_model->entries().empty());
    QPushButton* close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("Close"));
    layout->addWidget(buttons);
    if (!m_model->entries().empty())
        table->selectRow(0);
    // Shared by the button and by activating a row. Without a current row it falls back to the
    // first, and the bounds test covers an empty list, where no position is recorded.
    const auto choose = [this, table] {
        const QModelIndex current = table->currentIndex();
        const int row = current.isValid() ? current.row() : 0;
        if (row < int(m_model->entries().size()))
            m_chosen = m_model->entries()[size_t(row)].position;
        QDialog::accept();
    };
    connect(show, &QPushButton::clicked, this, choose);
    connect(table, &QTableView::activated, this, choose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Connects the loan commands, the marks in the entry list and the mark in the title field. The
// window's actions, lists and fields are used at once, so they must exist before this object is
// made.
Lending::Lending(MainWindow& window)
    : QObject(&window)
    , m_window(window)
{
    // Kept as a replaceable function, and lend() asks only through it. It returns false when the
    // user cancels, with the loan unchanged.
    askLoan = [this](Loan& loan) {
        LendDialog dialog(
            loan,
            [this](const QString& why) {
                m_window.app().desktop.message(
                    { why, QStringLiteral("Lend Comic Book"), MessageIcon::Warning, button::Ok, button::Ok });
            },
            [this] { m_window.app().desktop.beep(); }, &m_window);
        const bool ok = dialog.exec() == QDialog::Accepted;
        m_window.activateWindow();
        return ok;
    };
    if (QAction* action = window.action(QStringLiteral("EntryLend")))
        connect(action, &QAction::triggered, this, [this] { lend(); });
    if (QAction* action = window.action(QStringLiteral("EntryReturned")))
        connect(action, &QAction::triggered, this, [this] { returned(); });
    if (QAction* action = window.action(QStringLiteral("ViewLent")))
        connect(action, &QAction::triggered, this, [this] { showLentView(); });

    window.lists().model().moreData = [this](const ListRow& row, int role) { return rowData(row, role); };
    // The loans are read again after each rebuild, because the list draws its marks from m_loans
    // and not from the records.
    window.lists().onRebuilt([this] { readLoans(); });
    // Brings one row up to date without reading the whole file again. The buffer belongs to this
    // row only while the file stands at its position; otherwise another entry's loan would be
    // filed under it.
    window.lists().onEntering([this](const ListRow& row) {
        const CatalogFile& file = m_window.app().catalog;
        if (file.position() != row.pointer)
            return;
        if (const Loan loan = loanOf(file.buffer()); loan.isLent())
            m_loans.insert(row.pointer, loan);
        else
            m_loans.remove(row.pointer);
    });
    // If the title is not a line edit, no mark is made, so showShownEntry() tests the pointer
    // before using it.
    if (auto* title = qobject_cast<QLineEdit*>(window.fields().widgetOf(cf::Title))) {
        m_formMark = title->addAction(loanMark(false), QLineEdit::TrailingPosition);
        m_formMark->setObjectName(QStringLiteral("LoanMark"));
        m_formMark->setVisible(false);
        // The mark says it all on a click too, not only on hovering.
        connect(m_formMark, &QAction::triggered, this,
            [this] { m_window.statusBar()->showMessage(m_formMark->toolTip()); });
    }
}

qint64 Lending::today() const
{
    return panelry::today(m_window.app().now());
}

// Rebuilds the map by joining two key reads on the record position. The borrowers lead: with
// borrowers at 5 and 9 and a date only at 9, entry 5 is passed on with an empty date, and a date
// without a borrower is ignored. With no file open the map is left empty.
void Lending::readLoans()
{
    m_loans.clear();
    CatalogFile& file = m_window.app().catalog;
    if (!file.isOpen())
        return;
    // Both fields are keys that leave blank values out: only lent entries are read.
    std::vector<RecordFile::FieldValue> borrowers, dates;
    (void)file.readField(cf::GivenTo, { .skipFirst = true, .skipBlank = true, .key = ck::GivenToKey }, borrowers);
    (void)file.readField(cf::DateGiven, { .skipFirst = true, .skipBlank = true, .key = ck::DateGivenKey }, dates);
    QHash<qint64, QString> dateOf;
    for (const RecordFile::FieldValue& v : dates)
        dateOf.insert(v.position, v.text);
    // A scratch record lets loanOf() interpret the fields exactly as it does for the live buffer.
    // It is reused, so both fields are set on every pass, even to empty text, or the previous
    // entry's date would carry over.
    CatalogRecord record(catalogSchema());
    for (const RecordFile::FieldValue& v : borrowers) {
        record.setText(cf::GivenTo, v.text);
        record.setText(cf::DateGiven, dateOf.value(v.position));
        if (const Loan loan = loanOf(record); loan.isLent())
            m_loans.insert(v.position, loan);
    }
}

// Supplies the list with what goes beyond its text: the icon for the decoration role, the loan
// sentence for the tooltip and the accessible description. The day is asked for on each call, so a
// loan turns overdue without the map being read again.
QVariant Lending::rowData(const ListRow& row, int role) const
{
    if (role != Qt::DecorationRole && role != Qt::ToolTipRole && role != Qt::AccessibleDescriptionRole)
        return {};
    const auto it = m_loans.constFind(row.pointer);
    if (it == m_loans.cend())
        return {};
    if (role == Qt::DecorationRole)
        return loanMark(it->isOverdue(today()));
    return loanText(*it, today());
}

void Lending::showShownEntry()
{
    const MainState& state = m_window.state();
    // An entry counts as shown when the list holds one or a new one is waiting to be added.
    // Otherwise a blank loan stands in, so whatever is left in the buffer is not reported as lent.
    const bool shown = state.fileOpen && (!m_window.lists().all().empty() || m_window.shownEntry().pendingAdd != 0);
    const Loan loan = shown ? loanOf(m_window.app().catalog.buffer()) : Loan {};
    m_window.setEnabled({ "EntryReturned" }, loan.isLent());
    // Lending stays available for an entry already lent, which is how its borrower or days are
    // changed.
    m_window.setEnabled({ "EntryLend" }, shown);
    const QString text = loanText(loan, today());
    if (m_formMark) {
        m_formMark->setVisible(loan.isLent());
        m_formMark->setIcon(loanMark(loan.isOverdue(today())));
        m_formMark->setToolTip(text);
        m_formMark->setText(text);
    }
    if (QWidget* title = m_window.fields().widgetOf(cf::Title))
        title->setAccessibleDescription(text);
    if (loan.isLent())
        m_window.statusBar()->showMessage(text);
    else
        m_window.statusBar()->clearMessage();
}

void Lending::lend()
{
    // The field being edited is committed first, so that text still being typed reaches the buffer
    // before it is saved with the loan.
    if (!m_window.fields().commitFocused() || !m_window.requireOpenFile())
        return;
    if (m_window.lists().all().empty() && m_window.shownEntry().pendingAdd == 0)
        return;
    CatalogRecord& buffer = m_window.app().catalog.buffer();
    Loan loan = loanOf(buffer);
    // A new loan is offered with today as the day lent and no day due; an existing one is offered
    // as it stands.
    if (!loan.isLent())
        loan = { QString(), today(), 0 };
    if (!askLoan(loan))
        return;
    setLoan(buffer, loan);
    // A save of the shown entry like any other: a new version, undone by Undo.
    (void)m_window.editing().saveRecord();
    showShownEntry();
}

void Lending::returned()
{
    if (!m_window.fields().commitFocused() || !m_window.requireOpenFile())
        return;
    CatalogRecord& buffer = m_window.app().catalog.buffer();
    if (!loanOf(buffer).isLent())
        return;
    // A default loan overwrites the borrower and the days, which is what marks the entry as back.
    setLoan(buffer, Loan {});
    (void)m_window.editing().saveRecord();
    showShownEntry();
}

void Lending::showLentView()
{
    std::vector<LentEntry> entries;
    // Walks the full list and not the map, so the window shows the loans in the list's own order;
    // a hash has none.
    for (const ListRow& row : m_window.lists().all().rows())
        if (const auto it = m_loans.constFind(row.pointer); it != m_loans.cend())
            entries.push_back({ row.pointer, row.titleKey, *it });
    LentWindow window(std::move(entries), today(), &m_window);
    window.exec();
    m_window.activateWindow();
    if (window.chosen() == 0)
        return;
    // Listing them leaves the shown entry: a changed one is kept first, as for any tab.
    if (!m_window.fields().commitFocused())
        return;
    // Leaving may be refused, and then the current entry and tab stay as they are.
    if (!m_window.shownEntry().leave(Leave::Tab))
        return;
    // Every lent entry goes under the tab, with the chosen one shown first. The positions come
    // from the window's model, as the local entries were moved into it.
    std::vector<qint64> positions;
    for (const LentEntry& e : window.model().entries())
        positions.push_back(e.position);
    m_window.find().showResults(LentTabText, positions, window.chosen());
}

} // namespace panelry
