// SPDX-License-Identifier: GPL-3.0-or-later
// The history and story editors change the shared record buffer, nothing else.
#include "catalog/app.h"
#include "mainwin/notewindows.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace panelry;
using panelry::test::ScriptedDesktop;

namespace {

// Drives NoteDialog with simulated keys, clicks and pastes, then looks at the record buffer that
// the dialog shares with App. The table lets the same checks run for both editors, each row naming
// the field that may change and the one that must not. The buffer is filled before a dialog is
// constructed, since its box opens with the field's text, and read again once the dialog is closed
// or accepted.
struct EditorCase {
    NoteField which;
    const char* title;
    const char* boxName;
    int field;
    int other;
    // The most characters the box takes, and so the length at which typing starts to beep.
    int width;
};

const EditorCase Editors[] = {
    { NoteField::History, "Comic Book History", "Contents", cf::Contents, cf::Songs, 3000 },
    { NoteField::Story, "Comic Story and Characters Window", "Songs", cf::Songs, cf::Contents, 5000 },
};

class AuxEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        Record& r = app.catalog.buffer();
        r.setText(cf::Title, "Amazing Tales #12");
        r.setText(cf::TitleKey, "AMAZING TALES #12");
        r.setText(cf::Contents, "First printing.");
        r.setText(cf::Songs, "The hero meets the villain.");
    }

    // Declared before app, which is constructed with it: members are built in declaration order
    // and destroyed in reverse.
    ScriptedDesktop desktop;
    App app { desktop };
};

} // namespace

TEST_F(AuxEditors, TypingChangesOnlyItsFieldOfTheBuffer)
{
    for (const EditorCase& c : Editors) {
        SCOPED_TRACE(c.title);
        SetUp();
        const QString otherBefore = app.catalog.buffer().text(c.other);
        NoteDialog editor(app, c.which);
        editor.show();
        EXPECT_EQ(editor.windowTitle(), c.title);
        EXPECT_FALSE(editor.windowIcon().isNull());
        // The table's size, as wide as the title needs where that is wider.
        const DialogUnits& du = editor.built().units;
        EXPECT_EQ(
            editor.size(), QSize(std::max(du.toPixelsX(230), titleBarWidth(editor.windowTitle())), du.toPixelsY(147)));
        EXPECT_EQ(editor.built().get<QLabel>("TitleKey")->text(), "AMAZING TALES #12");

        auto* box = editor.built().get<QPlainTextEdit>(c.boxName);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), app.catalog.buffer().text(c.field));
        box->setFocus();
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, " Signed.");
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, "Second line");
        QTest::mouseClick(editor.built().get<QPushButton>("OK"), Qt::LeftButton);

        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(app.catalog.buffer().text(c.field), box->toPlainText());
        EXPECT_TRUE(app.catalog.buffer().text(c.field).endsWith(" Signed.\nSecond line"));
        EXPECT_EQ(app.catalog.buffer().text(c.other), otherBefore);
        EXPECT_EQ(app.catalog.buffer().text(cf::Title), "Amazing Tales #12");
    }
}

TEST_F(AuxEditors, ClosingTheWindowKeepsWhatWasTyped)
{
    NoteDialog editor(app, NoteField::History);
    editor.show();
    auto* box = editor.built().get<QPlainTextEdit>("Contents");
    // With everything selected, the first key replaces the old text, so the buffer must end up
    // holding exactly the new word.
    box->selectAll();
    QTest::keyClicks(box, "Replaced");
    // Closed without OK: this window has no way of leaving that drops the typing.
    editor.close();
    EXPECT_EQ(app.catalog.buffer().text(cf::Contents), "Replaced");
}

TEST_F(AuxEditors, TextBeyondTheFieldsWidthIsRefusedWithABeep)
{
    for (const EditorCase& c : Editors) {
        SCOPED_TRACE(c.title);
        // Two characters short of full: for the history editor 2998, so "b" and "c" bring it to
        // 3000 without a beep and "d" is the first one refused.
        app.catalog.buffer().setText(c.field, QString(c.width - 2, QLatin1Char('a')));
        // Both rows share one desktop, so the beeps of the row before must not be counted here.
        desktop.beeps = 0;
        NoteDialog editor(app, c.which);
        editor.show();
        auto* box = editor.built().get<QPlainTextEdit>(c.boxName);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, "bc");
        EXPECT_EQ(desktop.beeps, 0);
        QTest::keyClick(box, Qt::Key_D);
        EXPECT_EQ(desktop.beeps, 1);
        EXPECT_EQ(box->toPlainText().size(), c.width);
        EXPECT_TRUE(box->toPlainText().endsWith("abc"));

        // A paste that would overflow is cut at the width too.
        QApplication::clipboard()->setText(QString(100, QLatin1Char('z')));
        // The box is already full, so none of the 100 characters has room to add to the length.
        // Only the length is checked, not which characters remain.
        box->moveCursor(QTextCursor::Start);
        box->paste();
        EXPECT_EQ(box->toPlainText().size(), c.width);
        editor.accept();
        EXPECT_EQ(app.catalog.buffer().text(c.field).size(), c.width);
    }
}

TEST_F(AuxEditors, AFullWidthTitleIsShownWhole)
{
    const QString longTitle = QStringLiteral("THE UNCANNY AND EXTRAORDINARY ADVENTURES OF WOMBAT");
    app.catalog.buffer().setText(cf::TitleKey, longTitle);
    // Shows that the record kept all 50 characters; had it cut the title, the checks below would
    // say nothing about the label.
    ASSERT_EQ(app.catalog.buffer().text(cf::TitleKey), longTitle); // the key's full width
    NoteDialog editor(app, NoteField::Story);
    const QLabel* title = editor.built().get<QLabel>("TitleKey");
    EXPECT_EQ(title->text(), longTitle);
    // text() returns the whole title even when the label is too narrow to paint it, so the width
    // is measured in the label's own font.
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(longTitle));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pointSize(), 10);
}
