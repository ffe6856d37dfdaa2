// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's windows as the user opens them, read from the widgets the
// program built and checked against layouts typed from their published
// tables: the find dialog, and the main window's larger layout on a wide
// screen, every control it moves.
#include "test_mainwindow_fixture.h"

#include "mainwin/resolution.h"
#include "support/windowlayout.h"

#include <QFontMetrics>
#include <memory>

using namespace panelry;
using namespace panelry::test;

namespace {

const FontWant Dialog {};

const WindowWant FindDialogWant {
    "GetFindString",
    "Find Matching Entries",
    202,
    72,
    Dialog,
    {
        { "FindPrompt", 7, 14, {}, {}, "&Find what:", Dialog },
        { "FindString", 47, 12, 129, 12, nullptr, Dialog, "s20" },
        { "IgnoreCase", 47, 33, {}, {}, "&Ignore Upper/Lower Case", Dialog },
        { "OK", 47, 51, 40, 14, "&OK", Dialog, nullptr, true },
        { "Cancel", 119, 51, 40, 14, "&Cancel", Dialog, nullptr, false },
    },
};

// trunc(base x 1.55), in whole numbers as the larger layout computes it.
int scaled(int base)
{
    return base * 155 / 100;
}

// The larger layout as applied, control by control.
WindowWant largerLayoutWant()
{
    WindowWant want { "MainWindow (larger layout)" };
    auto add = [&want](const char* name, std::optional<int> x, std::optional<int> y, std::optional<int> w = {},
                   std::optional<int> h = {}) { want.controls.push_back({ name, x, y, w, h }); };
    add("Sheet", 4, 4, 646, 385);
    static const char* const Letters[26] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "KA", "L", "M", "N",
        "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z" };
    for (int k = 0; k < 26; ++k)
        add(Letters[k], scaled(19 + 13 * k), 364);
    const std::pair<const char*, int> buttons[] = { { "New", 317 }, { "Duplicate", 355 }, { "Delete", 394 },
        { "Save", 433 }, { "Undo", 472 }, { "Find", 510 }, { "Comment", 549 }, { "SongsWindow", 588 } };
    for (const auto& [name, x] : buttons)
        add(name, x, 34);
    const std::pair<const char*, int> captions[] = { { "AddPic", 320 }, { "CopyPic", 356 }, { "DeletePic", 393 },
        { "SavePic", 435 }, { "UndoPic", 472 }, { "FindPic", 514 }, { "ReviewPic", 545 }, { "CastPic", 587 } };
    for (const auto& [name, x] : captions)
        add(name, x, 65);
    add("EntryList", 13, 32, 286, 232);
    add("PanelUse", 308, 89, 330, 268);
    add("Image", 201, 271);
    add("ListByStars", 23, 279);
    add("TotalLabel", 23, 302);
    add("TotalEntries", 124, 302);
    add("ImageButton", 23, 325);
    add("AddButton", 108, 325);
    // The edit grid: the window definition's prompt and field positions, scaled;
    // the Condition / Buy Price row from a base one unit lower.
    struct GridRow {
        const char* prompt;
        const char* field;
        int promptX, promptY, x, y, width;
    };
    const GridRow grid[] = {
        { "FC1", "Title", 203, 65, 239, 63, 150 },
        { "FC2", "Category", 203, 82, 239, 80, 100 },
        { "FC3", "Artist", 203, 98, 239, 96, 70 },
        { "FC6", "Rating", 317, 98, 355, 96, 50 },
        { "FC4", "Location", 203, 115, 239, 113, 70 },
        { "FC7", "Length", 317, 115, 355, 113, 50 },
        { "FC5", "Media", 203, 132, 239, 130, 70 },
        { "FC8", "Value", 317, 132, 355, 130, 50 },
        { "FC9", "Label", 203, 149, 239, 147, 70 },
        { "FC10", "CopyDate", 317, 149, 375, 147, 30 },
        { "FC11", "Engineer", 203, 166, 239, 164, 70 },
        { "FC17", "Custom1", 317, 166, 355, 164, 50 },
        { "FC12", "Producer", 203, 183, 239, 181, 70 },
        { "FC18", "Custom2", 317, 183, 355, 181, 50 },
        { "FC13", "Condition", 203, 200, 239, 198, 70 },
        { "FC14", "BuyPrice", 317, 200, 355, 198, 50 },
        { "FC15", "LentTo", 203, 216, 239, 214, 70 },
        { "FC16", "LendDate", 317, 216, 355, 214, 50 },
    };
    for (const GridRow& row : grid) {
        add(row.prompt, scaled(row.promptX), scaled(row.promptY), {}, 18);
        add(row.field, scaled(row.x), scaled(row.y), scaled(row.width), 18);
    }
    return want;
}

// How the user comes to the window.
enum class Reach {
    FindButton, // the Find tool button
    WideScreen, // the main window opened on a wide screen
};

struct WindowRow {
    Reach reach;
    WindowWant want;
};

void PrintTo(const WindowRow& row, std::ostream* out)
{
    *out << row.want.name;
}

class MainWindowLayout : public MainWindowTest {
protected:
    // The form the main window's controls stand on: positions are relative to it.
    QWidget* form() const { return control("Sheet")->parentWidget(); }

    // Clicks the tool button `button` and runs `check` on the modal window named
    // `window` once it is in front, then clicks its `closeButton`.
    void whileShown(const char* button, const char* window, const std::function<void(QWidget*)>& check,
        const char* closeButton)
    {
        auto seen = std::make_shared<bool>(false);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [=, weak = std::weak_ptr(poll)] {
            QWidget* front = QApplication::activeModalWidget();
            if (!front || front->objectName() != QLatin1String(window) || !front->isVisible()) {
                if (auto again = weak.lock())
                    QTimer::singleShot(10, *again);
                return;
            }
            *seen = true;
            check(front);
            if (auto* close = front->findChild<QAbstractButton*>(QString::fromLatin1(closeButton)))
                QTest::mouseClick(close, Qt::LeftButton);
            else
                front->close();
        };
        QTimer::singleShot(0, *poll);
        click(button);
        *poll = [] {};
        EXPECT_TRUE(*seen) << window << " was not shown";
    }
};

class WindowLayout : public MainWindowLayout, public ::testing::WithParamInterface<WindowRow> {};

const WindowRow Windows[] = {
    { Reach::FindButton, FindDialogWant },
    { Reach::WideScreen, largerLayoutWant() },
};

} // namespace

// Checked once: the conversion every layout test reads positions with is the
// classic one, four units to the average width of the 52 letters (rounded to
// the pixel) and eight to the font's height.
TEST_F(MainWindowLayout, DialogUnitsAreQuarterLettersAndEighthLines)
{
    start();
    const QFontMetrics fm(form()->font());
    const double averageLetter
        = std::round(fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0);
    const DialogUnits& du = window->built().units;
    EXPECT_DOUBLE_EQ(du.fromPixelsX(int(averageLetter) * 10), 40.0);
    EXPECT_DOUBLE_EQ(du.fromPixelsY(fm.height() * 10), 80.0);
    EXPECT_EQ(du.toPixelsX(4 * 7), int(averageLetter) * 7);
    EXPECT_EQ(du.toPixelsY(8 * 7), fm.height() * 7);
}

TEST_P(WindowLayout, EveryControlStandsWhereItsTablePutsIt)
{
    const WindowRow& row = GetParam();
    start(); // wide enough for the larger layout
    if (row.reach == Reach::FindButton) {
        whileShown("Find", "GetFindString", [&row](QWidget* dialog) { expectWindowLayout(dialog, row.want); }, "Cancel");
        return;
    }
    ASSERT_GT(window->widthInUnits(), 429);
    EXPECT_TRUE(window->layoutMissing().isEmpty()) << window->layoutMissing().join(", ").toStdString();
    // Every control it moves: the sheet, 26 letters, 8 buttons and their 8
    // captions, 8 single controls and the 36 of the edit grid.
    ASSERT_EQ(row.want.controls.size(), size_t(1 + 26 + 8 + 8 + 8 + 36));
    for (const ControlWant& c : row.want.controls)
        expectControl(form(), window->built().units, c, row.want.name);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayout, ::testing::ValuesIn(Windows),
    [](const ::testing::TestParamInfo<WindowRow>& info) {
        return std::string(info.param.reach == Reach::FindButton ? "FindDialog" : "LargerMainWindow");
    });

// A layout naming a control the window lacks is refused whole: the name comes
// back and nothing has moved, not even the controls that do exist.
TEST_F(MainWindowLayout, ALayoutNamingAnUnknownControlIsRefused)
{
    start();
    QWidget* sheetWidget = control("Sheet");
    const QRect before = sheetWidget->geometry();
    const std::vector<Placement> layout = { { "Sheet", 1, 1, 100, 100 }, { "NoSuchControl", 5, 5, {}, {} },
        { "Title", 2, 2, {}, {} }, { "AlsoMissing", {}, 7, {}, {} } };
    EXPECT_EQ(applyLayout(window->built(), layout), (QStringList { "NoSuchControl", "AlsoMissing" }));
    EXPECT_EQ(sheetWidget->geometry(), before);
    EXPECT_TRUE(applyLayout(window->built(), resolutionLayout()).isEmpty());
}
