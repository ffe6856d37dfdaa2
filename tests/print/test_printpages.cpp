// SPDX-License-Identifier: GPL-3.0-or-later
// The print range dialog, driven as a user would: the range follows the radio
// button that last took the focus.
#include "print/printpages.h"
#include "widgets/boundentry.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace panelry;

namespace {

// Runs `act` on the dialog once PrintPages has it on screen.
void whenDialogOpens(std::function<void(QDialog&)> act)
{
    // PrintPages() blocks until its dialog closes, so this is called first and the timer fires
    // inside the dialog's event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "PrintPage" || !dialog->isVisible())
            return;
        // Stopping first keeps the action from running again while its simulated input processes
        // events.
        timer->stop();
        timer->deleteLater();
        // The dialog's choice depends on focus, and widgets receive focus events only in the
        // active window, so it is made active before any input.
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        act(*dialog);
    });
    timer->start();
}

template <class W> W* find(QDialog& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The click gives the entry the focus as a user would, and selecting all makes the typed text
// replace the number already there.
void typeInto(QDialog& dialog, const char* name, const QString& text)
{
    auto* entry = find<BoundEntry>(dialog, name);
    QTest::mouseClick(entry, Qt::LeftButton);
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// The outcome PrintPages() leaves in the application state; -1 in both numbers stands for all
// pages.
struct Answer {
    bool ok;
    int from, to;
};

Answer answerOf(const App& app)
{
    return { app.print.printOK, app.print.printPropFrom, app.print.printPropTo };
}

class PrintPagesTest : public ::testing::Test {
protected:
    test::ScriptedDesktop desktop;
    App app { desktop };
};

} // namespace

TEST_F(PrintPagesTest, OpensOnAllPagesWithTheEntriesDisabled)
{
    // Most checks are made inside the callback, so this flag proves that it ran.
    bool checked = false;
    whenDialogOpens([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Choose Pages to Print");
        auto* all = find<QRadioButton>(dialog, "AllPages");
        EXPECT_TRUE(all->isChecked());
        EXPECT_TRUE(all->hasFocus());
        EXPECT_FALSE(find<BoundEntry>(dialog, "FromPage")->isEnabled());
        EXPECT_FALSE(find<BoundEntry>(dialog, "ToPage")->isEnabled());
        // The disabled entry shows 0, yet the answer for all pages is -1, so the numbers handed on
        // do not come from the entries here.
        EXPECT_EQ(find<BoundEntry>(dialog, "FromPage")->text().trimmed(), "0");
        EXPECT_EQ(find<QPushButton>(dialog, "OK")->text(), "Print");
        checked = true;
        QTest::mouseClick(find<QPushButton>(dialog, "OK"), Qt::LeftButton);
    });
    PrintPages(app);
    EXPECT_TRUE(checked);
    const Answer a = answerOf(app);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.from, -1);
    EXPECT_EQ(a.to, -1);
}

TEST_F(PrintPagesTest, RangeHandsOnWhatWasTypedUnchanged)
{
    struct Case {
        QString from, to;
        int expectFrom, expectTo;
    };
    // Entries left at 0, and a first page above the last, are handed on as they stand.
    for (const Case& c : { Case { "2", "3", 2, 3 }, Case { "", "", 0, 0 }, Case { "5", "2", 5, 2 } }) {
        SCOPED_TRACE(c.from.toStdString() + ".." + c.to.toStdString());
        whenDialogOpens([&](QDialog& dialog) {
            QTest::mouseClick(find<QRadioButton>(dialog, "Range"), Qt::LeftButton);
            EXPECT_TRUE(find<BoundEntry>(dialog, "FromPage")->isEnabled());
            EXPECT_TRUE(find<BoundEntry>(dialog, "ToPage")->isEnabled());
            // The empty case types nothing at all, so both entries keep their initial 0 and the
            // answer is 0 to 0, distinct from the -1 of all pages.
            if (!c.from.isEmpty()) {
                typeInto(dialog, "FromPage", c.from);
                typeInto(dialog, "ToPage", c.to);
            }
            QTest::mouseClick(find<QPushButton>(dialog, "OK"), Qt::LeftButton);
        });
        PrintPages(app);
        const Answer a = answerOf(app);
        EXPECT_TRUE(a.ok);
        EXPECT_EQ(a.from, c.expectFrom);
        EXPECT_EQ(a.to, c.expectTo);
    }
}

TEST_F(PrintPagesTest, BackToAllPagesIgnoresTheTypedNumbers)
{
    whenDialogOpens([&](QDialog& dialog) {
        QTest::mouseClick(find<QRadioButton>(dialog, "Range"), Qt::LeftButton);
        // Real numbers are entered first, so the -1 expected below shows that going back to all
        // pages overrides them, not that the entries were empty.
        typeInto(dialog, "FromPage", "4");
        typeInto(dialog, "ToPage", "6");
        QTest::mouseClick(find<QRadioButton>(dialog, "AllPages"), Qt::LeftButton);
        EXPECT_FALSE(find<BoundEntry>(dialog, "FromPage")->isEnabled());
        QTest::mouseClick(find<QPushButton>(dialog, "OK"), Qt::LeftButton);
    });
    PrintPages(app);
    const Answer a = answerOf(app);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.from, -1);
    EXPECT_EQ(a.to, -1);
}

TEST_F(PrintPagesTest, TheRadioThatLastTookTheFocusDecidesNotTheCheckMark)
{
    // The arrow key moves the focus (and the check) to Range; leaving the
    // group for the entries keeps the range chosen.
    whenDialogOpens([&](QDialog& dialog) {
        // The arrow key is used in place of a click, so the entries must be enabled by the focus
        // reaching Range.
        QTest::keyClick(find<QRadioButton>(dialog, "AllPages"), Qt::Key_Down);
        EXPECT_TRUE(find<QRadioButton>(dialog, "Range")->hasFocus());
        EXPECT_TRUE(find<BoundEntry>(dialog, "FromPage")->isEnabled());
        typeInto(dialog, "FromPage", "3");
        typeInto(dialog, "ToPage", "3");
        // Focus without a click: Range stays the choice even though All Pages is
        // now checked by hand without taking the focus.
        find<QRadioButton>(dialog, "AllPages")->setChecked(true);
        // With All Pages checked and Range last focused, the two signs disagree; 3 to 3 can come
        // only from following the focus.
        QTest::mouseClick(find<QPushButton>(dialog, "OK"), Qt::LeftButton);
    });
    PrintPages(app);
    const Answer a = answerOf(app);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.from, 3);
    EXPECT_EQ(a.to, 3);
}

TEST_F(PrintPagesTest, CancelAndTheCloseBox)
{
    // A recognisable earlier answer, 2 to 9 and accepted, makes it visible which fields each way
    // of closing changes.
    app.print.printOK = true;
    app.print.printPropFrom = 2;
    app.print.printPropTo = 9;
    whenDialogOpens([&](QDialog& dialog) { dialog.close(); });
    PrintPages(app);
    // Closed without its buttons: the previous answer stands.
    Answer a = answerOf(app);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.from, 2);
    EXPECT_EQ(a.to, 9);

    // Cancel clears the OK flag but leaves the old 2 and 9 in place, so a caller has to look at
    // the flag before using the range.
    whenDialogOpens([&](QDialog& dialog) { QTest::mouseClick(find<QPushButton>(dialog, "Cancel"), Qt::LeftButton); });
    PrintPages(app);
    a = answerOf(app);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.from, 2);
    EXPECT_EQ(a.to, 9);
}
