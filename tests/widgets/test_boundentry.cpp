// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/boundentry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QToolTip>
#include <QTest>

using namespace panelry;

namespace {

// Drives a BoundEntry with simulated keys and focus changes and checks when typed text becomes the
// stored value. Return or loss of focus completes an entry: text the picture can read is stored
// and shown formatted, while other text stays, with a beep and an explanation. Completing the same
// bad text again puts the stored value back. The fixture supplies an active window with the entry
// focused, and a second field to move the focus to.
struct EntryFixture : ::testing::Test {
    QWidget window;
    BoundEntry* entry = new BoundEntry(&window);
    QLineEdit* other = new QLineEdit(&window);
    int beeps = 0;

    void SetUp() override
    {
        // The window has no layout, so both fields would otherwise lie on top of each other in its
        // corner.
        other->move(0, 40);
        entry->setBeep([this] { ++beeps; });
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. If this fails, SetUp ends here and the test body
        // is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        entry->setFocus();
    }
    // The picture must be a valid one, as the optional is read without a check.
    void setPicture(const char* text) { entry->setPicture(*Picture::fromString(QString::fromLatin1(text))); }
    void typeOver(const QString& text)
    {
        // With everything selected the first key replaces the old text; otherwise the keys would
        // be inserted into it.
        entry->selectAll();
        QTest::keyClicks(entry, text);
    }
};

TEST_F(EntryFixture, ShowsTheStoredValueThroughItsPicture)
{
    setPicture("N$9.2B");
    entry->setStoredNumber(123450);
    EXPECT_EQ(entry->text(), QStringLiteral("$1,234.50"));
    entry->setStoredNumber(0);
    EXPECT_EQ(entry->text(), QString());
    setPicture("d2");
    entry->setStoredText(QStringLiteral("4")); // a text field holding a day number
    EXPECT_EQ(entry->text(), QStringLiteral("01/01/1801"));
}

TEST_F(EntryFixture, CompletingStoresWhatWasTyped)
{
    setPicture("N$9.2B");
    QSignalSpy completed(entry, &BoundEntry::completed);
    typeOver(QStringLiteral("12.5"));
    EXPECT_EQ(entry->storedNumber(), 0) << "nothing is stored before the entry is completed";
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(entry->storedNumber(), 1250);
    // The text form holds the stored hundredths as digits, not the amount as shown.
    EXPECT_EQ(entry->storedText(), QStringLiteral("1250"));
    EXPECT_EQ(entry->text(), QStringLiteral("$12.50"));
    EXPECT_EQ(beeps, 0);
}

// The reason depends on the picture, and its limit follows from the width: at most $99,999.99 for
// N$9.2 and 999999 for n6. It is given both as the tooltip and as the accessible description.
TEST_F(EntryFixture, RejectedTextIsKeptToBeCorrectedAndTheFieldSaysWhy)
{
    const struct {
        const char* picture;
        qint64 stored;
        const char* typed;
        const char* why;
    } cases[] = {
        { "d2", 4, "02/30/2001", "\"02/30/2001\" is not a date.  Type it as MM/DD/YYYY, such as 09/19/1975." },
        { "N$9.2", 150, "about four", "\"about four\" is not an amount.  Type one such as 12.50, at most $99,999.99." },
        { "n6", 3, "x", "\"x\" is not a whole number.  Type one from 0 to 999999." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        setPicture(c.picture);
        entry->setStoredNumber(c.stored);
        // Taken before typing, to compare with what the second Return brings back.
        const QString storedShown = entry->text();
        beeps = 0;
        QSignalSpy rejected(entry, &BoundEntry::rejected);
        QSignalSpy completed(entry, &BoundEntry::completed);
        typeOver(QString::fromUtf8(c.typed));
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(completed.count(), 0);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(entry->storedNumber(), c.stored);
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.typed)) << "the typed text stays to be corrected";
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.why));
        EXPECT_EQ(entry->accessibleDescription(), QString::fromUtf8(c.why));
        // Completed again unchanged, the stored value comes back and the tip goes.
        QCoreApplication::processEvents();
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(beeps, 2);
        EXPECT_EQ(entry->text(), storedShown);
        EXPECT_EQ(entry->accessibleDescription(), QString());
    }
}

TEST_F(EntryFixture, ACorrectedTextIsTakenAndTheTipGoes)
{
    setPicture("N$9.2");
    entry->setStoredNumber(150);
    typeOver(QStringLiteral("12.5x"));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_EQ(entry->text(), QStringLiteral("12.5x"));
    // Backspace takes off the x and the 0 makes it 12.50. This works because the rejection leaves
    // the cursor at the end with nothing selected; in a selected text Backspace would delete it
    // all.
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, QStringLiteral("0"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(entry->storedNumber(), 1250);
    EXPECT_EQ(entry->text(), QStringLiteral("$12.50"));
    EXPECT_EQ(entry->accessibleDescription(), QString());
    EXPECT_EQ(beeps, 1);
}

TEST_F(EntryFixture, LeavingARejectedEntryBringsTheFocusBackWithTheTextKept)
{
    setPicture("n6");
    entry->setStoredNumber(3);
    typeOver(QStringLiteral("x"));
    other->setFocus();
    EXPECT_EQ(beeps, 1);
    // The beep is checked at once, but the focus may come back only when events are processed, so
    // wait up to a second for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return entry->hasFocus(); }, 1000));
    EXPECT_EQ(entry->text(), QStringLiteral("x"));
    // Leaving once more without a change: the stored value is shown again.
    QCoreApplication::processEvents();
    other->setFocus();
    EXPECT_EQ(beeps, 2);
    // n6 pads the 3 to six characters.
    EXPECT_EQ(entry->text(), QStringLiteral("     3"));
    EXPECT_EQ(entry->storedNumber(), 3);
}

TEST_F(EntryFixture, TypingPastThePictureWidthBeeps)
{
    setPicture("s9");
    typeOver(QStringLiteral("Storylines"));
    // The tenth character is the one turned away, with a single beep.
    EXPECT_EQ(entry->text(), QStringLiteral("Storyline"));
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(entry->storedText(), QStringLiteral("Storyline"));
}

} // namespace

TEST_F(EntryFixture, ATextWiderThanTheFieldShowsItsStartUnlessBeingEdited)
{
    setPicture("s50");
    // 40 pixels are too few for the text below, so only a part of it can show.
    entry->resize(40, entry->height());
    const QString wide = QStringLiteral("September 1978, second printing");
    other->setFocus();
    entry->setStoredText(wide);
    // A line edit scrolls to keep its cursor in view, so position 0 means the start of the text is
    // shown.
    EXPECT_EQ(entry->cursorPosition(), 0);

    // While the user edits, the cursor stays where typing left it.
    entry->setFocus();
    entry->setCursorPosition(int(wide.size()));
    QTest::keyClicks(entry, QStringLiteral("!"));
    EXPECT_EQ(entry->cursorPosition(), int(wide.size()) + 1);
    other->setFocus(); // completes the entry
    EXPECT_EQ(entry->storedText(), wide + QStringLiteral("!"));
    EXPECT_EQ(entry->cursorPosition(), 0);
}
