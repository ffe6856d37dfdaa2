// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/loan.h"

#include <QStringList>

namespace panelry {

namespace {

// A day number as DateGiven stores it: digits only, no sign, not zero.
qint64 dayIn(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return 0;
    bool ok = false;
    const qint64 day = text.toLongLong(&ok);
    return ok && day > 0 ? day : 0;
}

} // namespace

Loan loanOf(const Record& record)
{
    Loan loan;
    loan.borrower = record.text(cf::GivenTo).trimmed();
    const QStringList parts = record.text(cf::DateGiven).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 1 || parts.size() == 2) {
        loan.since = dayIn(parts[0]);
        loan.due = parts.size() == 2 ? dayIn(parts[1]) : 0;
        if (loan.since == 0)
            loan.due = 0;
    }
    return loan;
}

QString loanDates(qint64 since, qint64 due)
{
    if (since <= 0)
        return QString(); // a due date without a start is not kept
    return due > 0 ? QString::number(since) + u' ' + QString::number(due) : QString::number(since);
}

void setLoan(Record& record, const Loan& loan)
{
    if (!loan.isLent()) {
        record.setText(cf::GivenTo, QString());
        record.setText(cf::DateGiven, QString());
        return;
    }
    record.setText(cf::GivenTo, loan.borrower.trimmed());
    record.setText(cf::DateGiven, loanDates(loan.since, loan.due));
}

} // namespace panelry
