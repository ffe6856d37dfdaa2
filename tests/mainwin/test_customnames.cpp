// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/app.h"
#include "catalog/captions.h"
#include "mainwin/customnames.h"
#include "catalog/settings.h"
#include "widgets/boundentry.h"
#include "support/scripteddesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace panelry;

namespace {

// Drives the dialog that renames the 18 field captions with simulated keys and clicks, and checks
// the outcome in the entries on screen, in app.captions and in the ini file. The fixture writes an
// ini holding one custom caption, loads it and opens the dialog before a test body runs. Tests
// then edit through typeInto and close with OK, Cancel, Escape or Return, because a completed edit
// changes the captions in memory at once while OK is what writes them out. The last test builds
// its own App and goes through the modal call instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened distinct from an empty one when two readings
    // are compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Member order matters: app is built from desktop and the dialog from app. Destruction runs in
// reverse, so the dialog goes first and the temporary directory last.
struct CustomNamesTest : ::testing::Test {
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    App app { desktop };
    std::unique_ptr<CustomNamesDialog> dialog;

    void SetUp() override
    {
        app.settingsPath = dir.filePath("Panelry.ini");
        QFile f(app.settingsPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[field2]\nf2=Genre\n");
        // Closing flushes QFile's buffer, so LoadFieldCaptions finds the text on disk.
        f.close();
        LoadFieldCaptions(app);
        open();
    }
    void open()
    {
        dialog = std::make_unique<CustomNamesDialog>(app);
        dialog->show();
        dialog->activateWindow();
        // Focus and Tab handling depend on an active window; without the wait
        // QApplication::focusWidget() could still be null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    BoundEntry* entry(int n) const { return dialog->controls().get<BoundEntry>(QStringLiteral("Field%1").arg(n)); }
    QPushButton* button(const char* name) const
    {
        return dialog->controls().get<QPushButton>(QString::fromLatin1(name));
    }
    // Types over an entry's text and leaves it with Tab, as a user completes it.
    void typeInto(int n, const QString& text)
    {
        entry(n)->setFocus();
        entry(n)->selectAll();
        // Backspace deletes the selection as a step of its own, so an empty text really clears the
        // entry: keyClicks with an empty string sends no key at all.
        QTest::keyClick(entry(n), Qt::Key_Backspace);
        QTest::keyClicks(entry(n), text);
        QTest::keyClick(entry(n), Qt::Key_Tab);
    }
};

TEST_F(CustomNamesTest, EveryControlStandsAtItsPlace)
{
    const DialogUnits& du = dialog->controls().units;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Set Field Names"));
    EXPECT_EQ(dialog->size(), QSize(du.toPixelsX(350), du.toPixelsY(224)));
    struct Place {
        QString name;
        int x, y, w, h; // -1: natural size
    };
    std::vector<Place> places = {
        { "String1", 123, 4, -1, -1 },
        { "String2", 10, 29, -1, -1 },
        { "String22", 85, 29, -1, -1 },
        { "String10", 195, 29, -1, -1 },
        { "String23", 272, 29, -1, -1 },
        { "OkButton", 236, 201, 35, 14 },
        { "Button3", 152, 201, 67, 14 },
        { "CancelButton", 103, 202, 36, 14 },
    };
    // The left column steps 16 units per slot: slot 1 stands at y 43, slot 9 at 43 + 16 * 8 = 171.
    for (int n = 1; n <= 9; ++n) {
        places.push_back({ QStringLiteral("Def%1").arg(n), 16, 43 + 16 * (n - 1), -1, -1 });
        places.push_back({ QStringLiteral("Field%1").arg(n), 81, 43 + 16 * (n - 1), 60, 10 });
    }
    // The right column starts again at the top, so slot 10 shares y 43 with slot 1 and slot 18
    // shares 171 with slot 9.
    for (int n = 10; n <= 18; ++n) {
        places.push_back({ QStringLiteral("Def%1").arg(n), 195, 43 + 16 * (n - 10), -1, -1 });
        places.push_back({ QStringLiteral("Field%1").arg(n), 269, 43 + 16 * (n - 10), 60, 10 });
    }
    for (const Place& p : places) {
        QWidget* w = dialog->findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr) << p.name.toStdString();
        EXPECT_EQ(w->pos(), QPoint(du.toPixelsX(p.x), du.toPixelsY(p.y))) << p.name.toStdString();
        // Labels marked -1 take their size from text and font, so just their position is checked.
        if (p.w >= 0) {
            EXPECT_EQ(w->size(), QSize(du.toPixelsX(p.w), du.toPixelsY(p.h))) << p.name.toStdString();
        }
    }
    auto* heading = dialog->findChild<QLabel*>("String1");
    EXPECT_EQ(heading->font().pointSize(), 14);
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(button("OkButton")->isDefault());
    EXPECT_EQ(dialog->findChild<QLabel*>("Def10")->text(), QStringLiteral("Issue Date"));
    EXPECT_EQ(entry(2)->text(), QStringLiteral("Genre"));
    EXPECT_EQ(entry(2)->accessibleName(), QStringLiteral("Custom name for Category"));
    EXPECT_EQ(entry(10)->picture().inputWidth(), 15);
    EXPECT_EQ(entry(11)->picture().inputWidth(), 9);
}

TEST_F(CustomNamesTest, FocusRunsThroughTheSlotsThenTheButtons)
{
    QStringList expected;
    for (int n = 1; n <= 18; ++n)
        expected << QStringLiteral("Field%1").arg(n);
    expected << "OkButton"
             << "Button3"
             << "CancelButton";
    entry(1)->setFocus();
    QStringList seen { QApplication::focusWidget()->objectName() };
    // The first name is already in the list, so 21 expected names take 20 Tabs. Each Tab goes to
    // the widget that has the focus at that moment, and comparing whole lists shows the full order
    // on a failure.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(CustomNamesTest, OkStoresEveryCaption)
{
    typeInto(4, QStringLiteral("Storyline"));
    EXPECT_EQ(app.captions.field[4], QStringLiteral("Storyline")) << "a completed entry is in force at once";
    // Typing past the slot's width is refused with a beep.
    typeInto(1, QStringLiteral("Comic Books"));
    // Slot 1 takes 9 characters: of the 11 in "Comic Books" the last two are refused, one beep
    // each, which makes the 2 below.
    EXPECT_EQ(app.captions.field[1], QStringLiteral("Comic Boo"));
    EXPECT_EQ(desktop.beeps, 2);
    // Pressing Return takes the entry being typed, then OK.
    entry(7)->setFocus();
    entry(7)->selectAll();
    QTest::keyClicks(entry(7), QStringLiteral("No."));
    QTest::keyClick(entry(7), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(readSetting(app.settingsPath, "field4", "f4"), QStringLiteral("Storyline"));
    EXPECT_EQ(readSetting(app.settingsPath, "field1", "f1"), QStringLiteral("Comic Boo"));
    EXPECT_EQ(readSetting(app.settingsPath, "field7", "f7"), QStringLiteral("No."));
    EXPECT_EQ(readSetting(app.settingsPath, "field2", "f2"), QStringLiteral("Genre"));
    // The ini began with field2 alone and this slot was never edited, so finding it proves that OK
    // writes untouched slots too.
    EXPECT_EQ(readSetting(app.settingsPath, "field18", "f18"), QStringLiteral("Custom2"));
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(CustomNamesTest, ResetThenCancelKeepsDefaultsForThisRunOnly)
{
    const QByteArray before = readAll(app.settingsPath);
    typeInto(5, QStringLiteral("Team"));
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << "Reset stays open";
    EXPECT_EQ(entry(2)->text(), QStringLiteral("Category"));
    EXPECT_EQ(entry(5)->text(), QStringLiteral("Group"));
    EXPECT_EQ(entry(10)->text(), QStringLiteral("Issue Date"));
    EXPECT_EQ(readAll(app.settingsPath), before) << "Reset writes nothing";

    QTest::mouseClick(button("CancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel does not bring back the captions from before Reset: the defaults stay in memory.
    // Slots count from 1, so index 0 is left out.
    for (int n = 1; n <= CaptionSlots; ++n)
        EXPECT_EQ(app.captions.field[size_t(n)], app.captions.def[size_t(n)]) << n;
    EXPECT_EQ(readAll(app.settingsPath), before);

    // A second App reading the same ini stands for the next run, where the stored caption returns.
    App next { desktop };
    next.settingsPath = app.settingsPath;
    LoadFieldCaptions(next);
    EXPECT_EQ(next.captions.field[2], QStringLiteral("Genre"));
}

TEST_F(CustomNamesTest, CancelKeepsCompletedEditsButWritesNothing)
{
    const QByteArray before = readAll(app.settingsPath);
    typeInto(3, QStringLiteral("Imprint"));
    // Typed but never completed: Escape drops it.
    entry(6)->setFocus();
    QTest::keyClicks(entry(6), QStringLiteral("xx"));
    QTest::keyClick(entry(6), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(app.captions.field[3], QStringLiteral("Imprint"));
    EXPECT_EQ(app.captions.field[6], QStringLiteral("Edition"));
    EXPECT_EQ(readAll(app.settingsPath), before);
}

TEST_F(CustomNamesTest, AClearedCaptionIsStoredEmpty)
{
    typeInto(1, QString());
    QTest::mouseClick(button("OkButton"), Qt::LeftButton);
    EXPECT_EQ(app.captions.field[1], QString());
    // The fallback "none" tells a key stored with an empty value from a key that is absent.
    EXPECT_EQ(readSetting(app.settingsPath, "field1", "f1", "none"), QString());
    FieldComma(app);
    EXPECT_EQ(app.captions.fc[1], QStringLiteral(":"));
}

TEST_F(CustomNamesTest, AFailedWriteIsReported)
{
    // The path changes after the dialog has opened, so this also relies on OK reading settingsPath
    // at the time it writes. No folder can be made below a regular file, so the write must fail.
    app.settingsPath = app.settingsPath + "/not-a-folder/Panelry.ini"; // under a file
    typeInto(4, QStringLiteral("Arc"));
    QTest::mouseClick(button("OkButton"), Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages.front().caption, QStringLiteral("Settings Not Saved"));
    EXPECT_TRUE(desktop.messages.front().text.contains(QStringLiteral("stay in force")));
    EXPECT_EQ(app.captions.field[4], QStringLiteral("Arc"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST(CustomNamesProcedure, RunsModallyUntilClosed)
{
    QTemporaryDir dir;
    test::ScriptedDesktop desktop;
    App app { desktop };
    app.settingsPath = dir.filePath("Panelry.ini");
    LoadFieldCaptions(app);
    bool sawDialog = false;
    // CustomNames blocks until the dialog closes, so the steps are queued beforehand and run
    // inside its event loop. The captured locals are still alive then.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<CustomNamesDialog*>(QApplication::activeModalWidget());
        sawDialog = modal != nullptr;
        if (!modal)
            return;
        auto* field9 = modal->findChild<BoundEntry*>("Field9");
        field9->setFocus();
        field9->selectAll();
        QTest::keyClicks(field9, QStringLiteral("Inker"));
        // No Tab came before this, so the click on OK has to complete the entry being typed as
        // well as end the modal loop.
        QTest::mouseClick(modal->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    CustomNames(app);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(app.captions.field[9], QStringLiteral("Inker"));
    EXPECT_EQ(readSetting(app.settingsPath, "field9", "f9"), QStringLiteral("Inker"));
}

} // namespace
