// SPDX-License-Identifier: GPL-3.0-or-later
// Loans as the user records them: Comic Book > Lend... asks who has the comic,
// since when and (if at all) until when; Returned clears it; both are saves
// that Undo takes back. A lent comic is marked in the list and the form, and
// View > Lent Comic Books... lists every lent one, the overdue ones marked.
#include "userdriver.h"

#include "mainwin/lending.h"

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QAction>
#include <QDate>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

using namespace panelry;
using namespace panelry::test;

namespace {

// Day numbers count from 28 December 1800, worked out here on their own.
qint64 day(int year, int month, int dayOfMonth)
{
    // The base day itself gives 0, so 1 January 1801 is 4 and 10 January 2027 is 82558. The
    // expected values come from QDate alone, so a wrong conversion in the program can't hide
    // behind the same mistake here.
    return QDate(1800, 12, 28).daysTo(QDate(year, month, dayOfMonth));
}

// Replaces what a field of the dialog shows, as the user does.
void retype(QDialog& dialog, const char* name, const QString& text)
{
    // A missing field ends only this helper, as ASSERT_NE returns from the function it stands in;
    // the caller's later steps still run.
    auto* entry = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(entry, nullptr) << name;
    UserDriver::clickWidget(entry);
    // Home, then Shift+End, selects the whole text and Backspace removes it, so an empty `text`
    // leaves the field cleared.
    QTest::keyClick(entry, Qt::Key_Home);
    QTest::keyClick(entry, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
}

// What to enter in the lending dialog. Only `since` treats empty as "leave alone"; an empty `due`
// wipes the due field.
struct Typed {
    QString borrower;
    QString since; // empty: the day it shows (today) is kept
    QString due;
};

// Call this before the command that opens the dialog: it only registers the answer. `typed` is
// captured by value because this function has returned by the time the dialog shows, while
// `sinceShown` must point to something that lives until then.
void answerLend(const Typed& typed, QString* sinceShown = nullptr)
{
    UserDriver::whenDialogOpens([typed, sinceShown](QDialog& dialog) {
        // Read before anything is typed, so it catches the day the dialog proposes.
        if (sinceShown)
            *sinceShown = dialog.findChild<QLineEdit*>(QStringLiteral("LentSince"))->text();
        retype(dialog, "Borrower", typed.borrower);
        if (!typed.since.isEmpty())
            retype(dialog, "LentSince", typed.since);
        retype(dialog, "LentDue", typed.due);
        UserDriver::clickButton(dialog, QStringLiteral("OK"));
    });
}

// Three comics, with only Gamma lent at the start, and a clock held at noon on 10 January 2027.
// The tests address rows by number: Alpha is 0, Beta 1 and Gamma 2.
class Loans : public UserTest {
protected:
    void SetUp() override
    {
        writeFilled(user.catalogPath(),
            {
                [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Alpha")); },
                [](CatalogRecord& r) { r.setText(cf::Title, QStringLiteral("Beta")); },
                [](CatalogRecord& r) {
                    // Lent before this run, by an earlier session.
                    r.setText(cf::Title, QStringLiteral("Gamma"));
                    r.setText(cf::GivenTo, QStringLiteral("Bo"));
                    // A loan's days are stored as one text, the day lent and the day due with a
                    // space between: here "82518 82537".
                    r.setText(cf::DateGiven, QString::number(day(2026, 12, 1)) + u' ' + QString::number(day(2026, 12, 20)));
                },
            });
        user.start();
        // With today fixed, Gamma's due day of 20 December 2026 is past whenever the tests run,
        // and a new loan starts on 01/10/2027.
        user.window().app().now = [] { return QDateTime(QDate(2027, 1, 10), QTime(12, 0)); };
    }
    FileRecord live(const QString& title)
    {
        for (const FileRecord& r : user.liveRecords())
            if (r.value(QStringLiteral("Title")) == title)
                return r;
        // ASSERT macros can't be used in a function that returns a value, so a missing title is
        // recorded as a failure and an empty record goes back.
        ADD_FAILURE() << "no live " << title.toStdString();
        return {};
    }
    QVariant rowData(int row, int role)
    {
        return user.window().entryList()->model()->index(row, 0).data(role);
    }
    QAction* formMark() { return user.window().findChild<QAction*>(QStringLiteral("LoanMark")); }
};

} // namespace

TEST_F(Loans, LendKeepsWhoSinceAndDueAndMarksListAndForm)
{
    user.clickRow(1); // Beta
    // Filled while chooseMenu runs the dialog, so it holds nothing useful before that call
    // returns.
    QString sinceShown;
    answerLend({ QStringLiteral("Ann Lee"), QString(), QStringLiteral("01/24/2027") }, &sinceShown);
    user.chooseMenu(QStringLiteral("EntryLend"));
    EXPECT_EQ(sinceShown, "01/10/2027") << "a loan starts today unless the user says otherwise";

    const FileRecord beta = live(QStringLiteral("Beta"));
    EXPECT_EQ(beta.value(QStringLiteral("GivenTo")), "Ann Lee");
    // 10 and 24 January 2027 make "82558 82572".
    EXPECT_EQ(beta.value(QStringLiteral("DateGiven")), QString::number(day(2027, 1, 10)) + u' ' + QString::number(day(2027, 1, 24)));
    // Still three: lending rewrites Beta's record and adds none.
    EXPECT_EQ(user.liveRecords().size(), 3u);

    EXPECT_FALSE(rowData(1, Qt::DecorationRole).isNull());
    EXPECT_EQ(rowData(1, Qt::ToolTipRole).toString(), "Lent to Ann Lee since 01/10/2027, due 01/24/2027");
    EXPECT_TRUE(rowData(0, Qt::DecorationRole).isNull()) << "Alpha is not lent";
    ASSERT_NE(formMark(), nullptr);
    EXPECT_TRUE(formMark()->isVisible());
    EXPECT_EQ(user.window().statusBar()->currentMessage(), "Lent to Ann Lee since 01/10/2027, due 01/24/2027");
    EXPECT_TRUE(user.isEnabled(QStringLiteral("EntryReturned")));

    user.clickRow(0);
    // Moving to a comic that isn't lent must take the mark off the form and disable Returned.
    EXPECT_FALSE(formMark()->isVisible());
    EXPECT_FALSE(user.isEnabled(QStringLiteral("EntryReturned")));
}

TEST_F(Loans, ReturnedClearsTheLoanAndUndoBringsItBack)
{
    user.clickRow(2); // Gamma, lent to Bo and overdue
    EXPECT_EQ(rowData(2, Qt::ToolTipRole).toString(), "Lent to Bo since 12/01/2026, due 12/20/2026 (overdue)");
    EXPECT_TRUE(formMark()->isVisible());
    UserDriver::press(QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(live(QStringLiteral("Gamma")).value(QStringLiteral("GivenTo")), "");
    EXPECT_EQ(live(QStringLiteral("Gamma")).value(QStringLiteral("DateGiven")), "");
    EXPECT_FALSE(formMark()->isVisible());
    EXPECT_TRUE(rowData(2, Qt::DecorationRole).isNull());

    user.click(QStringLiteral("Undo"));
    EXPECT_EQ(live(QStringLiteral("Gamma")).value(QStringLiteral("GivenTo")), "Bo");
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Gamma");
    EXPECT_TRUE(formMark()->isVisible());
    // The row is asked for again, so the check doesn't depend on where Undo puts Gamma in the
    // list.
    EXPECT_FALSE(rowData(user.highlightedRow(), Qt::DecorationRole).isNull());
}

TEST_F(Loans, WhatMakesNoLoanIsRefusedAndKeptToMend)
{
    user.clickRow(0);
    // Messages are counted from here, so the two refusals are found at `before` and `before + 1`.
    const size_t before = user.desktop().messages.size();
    // One dialog takes three tries at OK: the first two are refused with a message and leave it
    // open, the third is accepted.
    UserDriver::whenDialogOpens([this](QDialog& dialog) {
        retype(dialog, "Borrower", QString());
        UserDriver::clickButton(dialog, QStringLiteral("OK")); // nobody named
        EXPECT_TRUE(dialog.isVisible());
        retype(dialog, "Borrower", QStringLiteral("Cy"));
        // The since field still shows 01/10/2027, so this due day falls eight days before the loan
        // starts.
        retype(dialog, "LentDue", QStringLiteral("01/02/2027")); // before today's loan
        UserDriver::clickButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("LentDue"))->text(), "01/02/2027");
        retype(dialog, "LentDue", QString()); // no due day at all
        UserDriver::clickButton(dialog, QStringLiteral("OK"));
    });
    user.chooseMenu(QStringLiteral("EntryLend"));
    // Stops the test here if a message is missing, as the next lines index into the list.
    ASSERT_EQ(user.desktop().messages.size(), before + 2);
    EXPECT_TRUE(user.desktop().messages[before].text.contains(QStringLiteral("name")));
    EXPECT_TRUE(user.desktop().messages[before + 1].text.contains(QStringLiteral("due back")));
    EXPECT_EQ(live(QStringLiteral("Alpha")).value(QStringLiteral("GivenTo")), "Cy");
    // Without a due day the text is a single number, 82558, with no space after it.
    EXPECT_EQ(live(QStringLiteral("Alpha")).value(QStringLiteral("DateGiven")), QString::number(day(2027, 1, 10)));

    // Cancel changes nothing.
    const std::vector<FileRecord> kept = user.fileRecords();
    UserDriver::answerCancel();
    user.chooseMenu(QStringLiteral("EntryLend"));
    EXPECT_EQ(user.fileRecords().size(), kept.size());
}

TEST_F(Loans, TheLentViewListsWhoHasWhatAndShowsThemInTheList)
{
    user.clickRow(0);
    answerLend({ QStringLiteral("Ann"), QStringLiteral("01/05/2027"), QString() });
    user.chooseMenu(QStringLiteral("EntryLend"));

    QStringList seen;
    QString summary;
    // The lists are captured by reference and filled while chooseMenu below runs, so they are read
    // only after it.
    UserDriver::whenDialogOpens([&seen, &summary](QDialog& dialog) {
        summary = dialog.findChild<QLabel*>(QStringLiteral("LentSummary"))->text();
        auto* table = dialog.findChild<QTableView*>(QStringLiteral("LentList"));
        // The lent list's model, and any it stands on, as a view expects them.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        // Walks from the table's model down through each proxy to the one that has no source. The
        // testers live until the handler ends, so they also watch the models during the clicks
        // below.
        for (QAbstractItemModel* model = table->model(); model;) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
            auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
            model = proxy ? proxy->sourceModel() : nullptr;
        }
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->model()->columnCount(); ++column)
                cells << table->model()->index(row, column).data().toString();
            seen << cells.join(QStringLiteral(" | "));
        }
        // The second line, Gamma, then Show in List.
        UserDriver::clickWidget(table->viewport(), table->visualRect(table->model()->index(1, 0)).center());
        UserDriver::clickButton(dialog, QStringLiteral("Show in List"));
    });
    user.chooseMenu(QStringLiteral("ViewLent"));
    EXPECT_EQ(summary, "2 lent, 1 overdue.");
    // Alpha has no due day, so its last cell is empty and it can't be overdue; Gamma is the one
    // counted in the summary.
    EXPECT_EQ(seen, (QStringList { "Alpha () | Ann | 01/05/2027 | ", "Gamma () | Bo | 12/01/2026 | 12/20/2026 (overdue)" }));
    EXPECT_EQ(user.tabs().last(), LentTabText);
    // Beta isn't lent and drops out, and the line chosen in the dialog, Gamma, is the comic the
    // form then shows.
    EXPECT_EQ(user.rows(), (QStringList { "Alpha ()", "Gamma ()" }));
    EXPECT_EQ(user.field(QStringLiteral("Title")), "Gamma");
}
