// SPDX-License-Identifier: GPL-3.0-or-later
// A loan: who has a comic, since when, and until when it is due. It lives in
// two fields the catalogue layout already has: GivenTo holds the borrower and
// DateGiven the day number of the loan, optionally followed by one blank and
// the due day number ("82345" or "82345 82375"), so no file changes layout.
#pragma once

#include "catalog/catalogrecord.h"
#include "store/record.h"

#include <QString>

namespace panelry {

struct Loan {
    QString borrower; // empty: not lent
    qint64 since = 0; // day number; 0 when not known
    qint64 due = 0; // day number; 0 when none was set

    bool isLent() const { return !borrower.trimmed().isEmpty(); }
    bool isOverdue(qint64 today) const { return isLent() && due != 0 && today > due; }
    friend bool operator==(const Loan&, const Loan&) = default;
};

// The loan a record holds. A DateGiven that is not one or two day numbers
// (from an older file or another program) gives since = due = 0.
Loan loanOf(const Record& record);
// Writes the loan into GivenTo and DateGiven; a loan that is not lent clears both.
void setLoan(Record& record, const Loan& loan);
// DateGiven's stored form of `since` and `due`.
QString loanDates(qint64 since, qint64 due);

} // namespace panelry
