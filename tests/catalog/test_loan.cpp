// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/loan.h"

#include <gtest/gtest.h>

namespace panelry {
namespace {

TEST(Loan, StoredFormsReadBack)
{
    // A first date that is not a positive number, or a third part, drops both dates: "0 82375"
    // gives 0 and 0. A bad second part costs only itself, so "82345 x" keeps 82345. The borrower
    // stays in each of these cases, without surrounding spaces.
    const struct {
        const char* givenTo;
        const char* dateGiven;
        Loan expected;
    } cases[] = {
        {"", "", {}},
        {"Ann", "82345", {"Ann", 82345, 0}},
        {"  Ann ", "82345 82375", {"Ann", 82345, 82375}},
        {"Ann", "12/01/2026", {"Ann", 0, 0}},   // another program's text
        {"Ann", "-5", {"Ann", 0, 0}},
        {"Ann", "82345 x", {"Ann", 82345, 0}},
        {"Ann", "1 2 3", {"Ann", 0, 0}},
        {"Ann", "0 82375", {"Ann", 0, 0}},
    };
    for (const auto& c : cases) {
        Record r(catalogSchema());
        r.setText(cf::GivenTo, QString::fromUtf8(c.givenTo));
        r.setText(cf::DateGiven, QString::fromUtf8(c.dateGiven));
        EXPECT_EQ(loanOf(r), c.expected) << c.givenTo << " / " << c.dateGiven;
    }
}

TEST(Loan, WrittenAndClearedThroughTheRecord)
{
    Record r(catalogSchema());
    setLoan(r, {"Bo", 82000, 82030});
    EXPECT_EQ(r.text(cf::GivenTo), QStringLiteral("Bo"));
    EXPECT_EQ(r.text(cf::DateGiven), QStringLiteral("82000 82030"));
    EXPECT_EQ(loanOf(r), (Loan{"Bo", 82000, 82030}));
    // The second date is the last day that is still in time: 82030 is not overdue, 82031 is.
    EXPECT_TRUE(loanOf(r).isOverdue(82031));
    EXPECT_FALSE(loanOf(r).isOverdue(82030));

    // The record still has Bo's loan, so this also shows that old values are cleared.
    setLoan(r, {"   ", 82000, 0}); // a blank borrower is no loan
    EXPECT_TRUE(r.text(cf::GivenTo).isEmpty());
    EXPECT_TRUE(r.text(cf::DateGiven).isEmpty());
    EXPECT_FALSE(loanOf(r).isLent());
}

} // namespace
} // namespace panelry
