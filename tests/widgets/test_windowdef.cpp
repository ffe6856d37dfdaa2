// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/boundentry.h"
#include "widgets/windowdef.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

using namespace panelry;

namespace {

// Checks how buildWindow() turns a WindowDef, a table of controls, into real widgets: their place,
// class, font, spoken name, focus order and tabs. The table measures in dialog units, which
// DialogUnits converts to pixels from the size of the font. sampleWindow() supplies the table that
// several tests share. Its controls refer to each other by name, and the BuiltWindow that comes
// back finds the widgets by the same names. The widgets live in the window passed in, so it is
// declared first and outlives the lookups.
WindowDef sampleWindow()
{
    WindowDef def;
    def.name = QStringLiteral("Sample");
    def.title = QStringLiteral("Sample Window");
    def.width = 200;
    def.height = 100;
    auto prompt = control(ControlKind::Text, "PagePrompt", "&Page:", 5, 8);
    auto page = control(ControlKind::Entry, "FromPage", "", 30, 7, 50, 12);
    page.picture = QStringLiteral("n6");
    // Refers to the Text control above by name. That label gets this entry as its buddy and gives
    // it its spoken name.
    page.label = QStringLiteral("PagePrompt");
    auto named = control(ControlKind::Entry, "Title", "", 30, 25, 50, 12);
    named.prompt = QStringLiteral("Title of the comic");
    auto tool = control(ControlKind::Button, "New", "", 100, 5, 25, 25);
    // With an icon a Button is built as a QToolButton, not a QPushButton. It has no text, so its
    // tip is what gets spoken.
    tool.icon = QStringLiteral(":/nothing.svg");
    tool.tip = QStringLiteral("Add New Comic Book");
    auto ok = control(ControlKind::Button, "OkButton", "OK", 130, 80, 35, 14);
    ok.isDefault = true;
    auto cancel = control(ControlKind::Button, "CancelButton", "&Cancel", 90, 80, 36, 14);
    cancel.tip = QStringLiteral("Close without saving");
    // Width and height are left out, so the label takes its natural size.
    auto heading = control(ControlKind::Text, "Heading", "Set Field Names", 60, 40);
    heading.font = FontDef { QStringLiteral("Arial"), 14, true, QColor(Qt::darkBlue) };
    auto hidden = control(ControlKind::CheckBox, "Hidden", "Hidden", 5, 60);
    // A hidden control is still built and can be found by its name.
    hidden.hidden = true;
    auto spin = control(ControlKind::Spin, "Across", "", 5, 70, 30, 12);
    spin.minimum = 1;
    spin.maximum = 10;
    // The order here is also the Tab order, so moving a control in this list changes what the
    // focus test expects.
    def.controls = { prompt, page, named, tool, ok, cancel, heading, hidden, spin };
    return def;
}

TEST(DialogUnits, ConvertByTheFontsAverageCharacter)
{
    // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY: 350 * 6 / 4 =
    // 525 and 224 * 13 / 8 = 364.
    const DialogUnits du { 6, 13 };
    EXPECT_EQ(du.toPixelsX(4), 6);
    EXPECT_EQ(du.toPixelsX(350), 525);
    EXPECT_EQ(du.toPixelsY(8), 13);
    EXPECT_EQ(du.toPixelsY(224), 364);
    EXPECT_EQ(du.toPixelsX(1), 2); // 1.5 rounds up
    EXPECT_DOUBLE_EQ(du.fromPixelsX(525), 350.0);
    EXPECT_DOUBLE_EQ(du.fromPixelsY(364), 224.0);
    // Units made without a font must give 0 here, not the result of a division by zero.
    EXPECT_EQ(DialogUnits {}.fromPixelsX(10), 0.0);
}

TEST(DialogUnits, MeasuredFromTheFont)
{
    const QFont font = makeFont(FontDef {});
    const QFontMetrics metrics(font);
    const DialogUnits du = DialogUnits::of(font);
    const int advance
        = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average is taken over the 52 letters and rounded to the nearest pixel: an advance of 320
    // gives 320 / 52 = 6.15, so 6.
    EXPECT_EQ(du.baseX, std::lround(advance / 52.0));
    EXPECT_EQ(du.baseY, metrics.height());
    EXPECT_GT(du.baseX, 0);
    // A bigger font gives bigger units.
    EXPECT_GT(DialogUnits::of(makeFont(FontDef { QStringLiteral("MS Sans Serif"), 14 })).baseY, du.baseY);
}

TEST(WindowBuilder, OldDialogFontsBecomeLiberationSans)
{
    for (const char* family : { "MS Sans Serif", "Arial", "Ariel" }) {
        const QFont font = makeFont(FontDef { QString::fromLatin1(family), 9, true });
        // QFontInfo tells which font is really used, not which one was asked for, so this needs
        // Liberation Sans on the machine. Weight and size must survive the change of family.
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << family;
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.pointSize(), 9);
    }
}

TEST(WindowBuilder, PlacesControlsInDialogUnits)
{
    QDialog dialog;
    const BuiltWindow built = buildWindow(dialog, sampleWindow());
    const DialogUnits& du = built.units;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Sample"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sample Window"));
    // The expected pixels go through the units the builder measured, so the test holds whatever
    // size the font has on this machine.
    EXPECT_EQ(dialog.size(), QSize(du.toPixelsX(200), du.toPixelsY(100)));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);

    QWidget* page = built.widget(QStringLiteral("FromPage"));
    ASSERT_NE(page, nullptr);
    // Each of the four numbers is converted and rounded by itself. With units of 6 by 13 they
    // would be 45, 11, 75 and 20, the second from 11.375 and the last from 19.5.
    EXPECT_EQ(page->geometry(), QRect(du.toPixelsX(30), du.toPixelsY(7), du.toPixelsX(50), du.toPixelsY(12)));
    // Without width and height the control takes its natural size.
    QWidget* heading = built.widget(QStringLiteral("Heading"));
    EXPECT_EQ(heading->pos(), QPoint(du.toPixelsX(60), du.toPixelsY(40)));
    EXPECT_EQ(heading->size(), heading->sizeHint());
    // The control's name becomes the widget's object name, so Qt's own search and the lookup in
    // BuiltWindow must agree.
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("OkButton")), built.widget(QStringLiteral("OkButton")));
}

TEST(WindowBuilder, EachKindGetsItsWidget)
{
    // The class name serves as the control's name as well, so the second loop can look up each
    // widget by the class it expects.
    const std::pair<ControlKind, const char*> kinds[] = {
        { ControlKind::Text, "QLabel" },
        { ControlKind::Display, "QLabel" },
        { ControlKind::Entry, "panelry::BoundEntry" },
        { ControlKind::TextBox, "QPlainTextEdit" },
        { ControlKind::Combo, "QComboBox" },
        { ControlKind::List, "panelry::UniformListView" },
        { ControlKind::Button, "QPushButton" },
        { ControlKind::CheckBox, "QCheckBox" },
        { ControlKind::Radio, "QRadioButton" },
        { ControlKind::Group, "QGroupBox" },
        { ControlKind::Panel, "QFrame" },
        { ControlKind::Picture, "QLabel" },
        { ControlKind::Progress, "QProgressBar" },
        { ControlKind::Spin, "QSpinBox" },
        { ControlKind::Sheet, "QTabWidget" },
    };
    WindowDef def;
    for (const auto& [kind, cls] : kinds)
        def.controls.push_back(control(kind, cls, "x", 1, 1, 10, 10));
    QWidget window;
    const BuiltWindow built = buildWindow(window, def);
    for (const auto& [kind, cls] : kinds) {
        QWidget* w = built.widget(QString::fromLatin1(cls));
        ASSERT_NE(w, nullptr) << cls;
        // The exact class is compared, namespace included. A subclass with its own Q_OBJECT would
        // fail here even though it could stand in for its base.
        EXPECT_STREQ(w->metaObject()->className(), cls);
    }
}

TEST(WindowBuilder, FontsTipsDefaultAndRanges)
{
    QDialog dialog;
    const BuiltWindow built = buildWindow(dialog, sampleWindow());
    auto* heading = built.get<QLabel>(QStringLiteral("Heading"));
    EXPECT_EQ(heading->font().pointSize(), 14);
    EXPECT_TRUE(heading->font().bold());
    // The font's colour reaches the label through its palette.
    EXPECT_EQ(heading->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
    EXPECT_EQ(built.widget(QStringLiteral("FromPage"))->font().pointSize(), 8); // the window's font

    EXPECT_TRUE(built.get<QPushButton>(QStringLiteral("OkButton"))->isDefault());
    EXPECT_FALSE(built.get<QPushButton>(QStringLiteral("CancelButton"))->isDefault());
    EXPECT_EQ(built.widget(QStringLiteral("New"))->toolTip(), QStringLiteral("Add New Comic Book"));
    EXPECT_NE(built.get<QToolButton>(QStringLiteral("New")), nullptr);
    // isHidden() tells a control that was hidden itself from the rest. isVisible() would be false
    // for them all, as the dialog is never shown.
    EXPECT_TRUE(built.widget(QStringLiteral("Hidden"))->isHidden());
    auto* spin = built.get<QSpinBox>(QStringLiteral("Across"));
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 10);
    auto* page = built.get<BoundEntry>(QStringLiteral("FromPage"));
    // The picture's text stays readable as a property, beside the parsed picture that the entry
    // works with.
    EXPECT_EQ(page->property("picture").toString(), QStringLiteral("n6"));
    EXPECT_EQ(page->picture().kind(), Picture::Kind::Number);
}

// The spoken name comes from different sources, depending on what a control has. CancelButton has
// both a text and a tip, and its text wins: "Cancel" is spoken, not "Close without saving".
TEST(WindowBuilder, EveryControlHasASpokenName)
{
    QDialog dialog;
    const BuiltWindow built = buildWindow(dialog, sampleWindow());
    struct Case {
        const char* control;
        const char* spoken;
    };
    const Case cases[] = {
        { "FromPage", "Page" }, // from its prompt label, shortcut mark and colon dropped
        { "Title", "Title of the comic" }, // its own prompt
        { "New", "Add New Comic Book" }, // icon only: its tip
        { "CancelButton", "Cancel" }, // its text
        { "Heading", "Set Field Names" },
    };
    // What a screen reader is given: the accessible interface's name.
    const auto spoken = [&built](const char* control) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(built.widget(QString::fromLatin1(control)));
        // A widget without an accessible interface gives an empty name, so the comparison fails
        // instead of the test crashing.
        return spoken ? spoken->text(QAccessible::Name) : QString();
    };
    for (const auto& c : cases)
        EXPECT_EQ(spoken(c.control), QString::fromUtf8(c.spoken)) << c.control;
    EXPECT_EQ(built.get<QLabel>(QStringLiteral("PagePrompt"))->buddy(), built.widget(QStringLiteral("FromPage")));

    // A prompt that changes at run time carries its entry's spoken name along.
    built.setPromptText(QStringLiteral("PagePrompt"), QStringLiteral("Start page:"));
    // The new prompt loses its colon just as the first one did.
    EXPECT_EQ(spoken("FromPage"), QStringLiteral("Start page"));

    // A label is spoken as what it shows, also after it has changed.
    built.get<QLabel>(QStringLiteral("Heading"))->setText(QStringLiteral("65"));
    EXPECT_EQ(spoken("Heading"), QStringLiteral("65"));
    // A doubled && stands for one real ampersand, while a single & only marks the shortcut letter
    // and is dropped along with the colon.
    EXPECT_EQ(spokenText(QStringLiteral("Fish && &Chips:")), QStringLiteral("Fish & Chips"));
}

TEST(WindowBuilder, FocusFollowsTheTable)
{
    QDialog dialog;
    const BuiltWindow built = buildWindow(dialog, sampleWindow());
    QStringList order;
    QWidget* w = built.widget(QStringLiteral("FromPage"));
    // The walk visits six widgets, FromPage first, and five of them must take Tab. So at most one
    // widget without tab focus may lie among them, or the list comes out too short.
    for (int i = 0; i < 6 && w; ++i, w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    // Labels take no focus; the tool button takes it like any button.
    EXPECT_EQ(order.mid(0, 5), (QStringList { "FromPage", "Title", "New", "OkButton", "CancelButton" }));
}

// A control names its tab as parent in the table, yet its widget is a child of the window and not
// of the tab page. Qt therefore won't hide it along with the page, and its visibility has to
// follow the current tab separately.
TEST(WindowBuilder, ControlsOnATabShowWithTheirTab)
{
    WindowDef def;
    def.controls.push_back(control(ControlKind::Sheet, "Sheet", "", 3, 3, 100, 80));
    // A Tab entry becomes a page of the sheet listed before it, and the pages keep the order of
    // the table.
    def.controls.push_back(control(ControlKind::Tab, "All", "ALL", 0, 0));
    auto onAll = control(ControlKind::Text, "OnAll", "all", 10, 20);
    onAll.parent = QStringLiteral("All");
    def.controls.push_back(onAll);
    def.controls.push_back(control(ControlKind::Tab, "Other", "Other", 0, 0));
    auto onOther = control(ControlKind::Text, "OnOther", "other", 10, 20);
    onOther.parent = QStringLiteral("Other");
    def.controls.push_back(onOther);
    QWidget window;
    const BuiltWindow built = buildWindow(window, def);
    auto* sheet = built.get<QTabWidget>(QStringLiteral("Sheet"));
    ASSERT_EQ(sheet->count(), 2);
    EXPECT_EQ(sheet->tabText(0), QStringLiteral("ALL"));
    EXPECT_EQ(sheet->widget(1)->objectName(), QStringLiteral("Other"));
    // The first tab is current from the start, so its control shows while the other one is hidden
    // before any tab is switched.
    EXPECT_FALSE(built.widget(QStringLiteral("OnAll"))->isHidden());
    EXPECT_TRUE(built.widget(QStringLiteral("OnOther"))->isHidden());
    sheet->setCurrentIndex(1);
    EXPECT_TRUE(built.widget(QStringLiteral("OnAll"))->isHidden());
    EXPECT_FALSE(built.widget(QStringLiteral("OnOther"))->isHidden());
    // Window-relative position, not relative to the tab page.
    EXPECT_EQ(built.widget(QStringLiteral("OnOther"))->parentWidget(), &window);
    EXPECT_EQ(
        built.widget(QStringLiteral("OnOther"))->pos(), QPoint(built.units.toPixelsX(10), built.units.toPixelsY(20)));
}

} // namespace
