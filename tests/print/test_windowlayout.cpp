// SPDX-License-Identifier: GPL-3.0-or-later
// The printing windows as a run shows them, read from the widgets the program
// built and checked against layouts typed from their published tables: the
// progress window, the page-range dialog and the custom report's options.
#include "print/customreport.h"
#include "print/labels.h"

#include "support/windowlayout.h"
#include "test_reportrun_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace panelry::test {
namespace {

// Opens the printing windows by the same calls a user's menu choice leads to, and compares each
// one with a hand-typed layout while it is on screen. A row of Windows pairs the way to a window
// with the layout wanted there. The test turns that row into handlers registered with a RunScript,
// then starts the report, and the handlers click their way through the windows. The handlers must
// be registered before the report call, because they run during it and end the run themselves.
const QColor Navy(0, 0, 128);
const FontWant Dialog {};
const FontWant Bold { 8, true };
const FontWant BoldNavy { 8, true, Navy };
const FontWant Heading { 14, true, Navy };

// How the user comes to the window.
enum class Reach {
    LabelRun, // a label run: its page range, then its progress
    CustomOptions, // Reports > Custom Report
    CustomRun, // Print in the custom report's options: the page range, then the progress
};

// The route belongs to the row because one window can be reached in two ways with different
// titles, as the progress window is.
struct WindowRow {
    Reach reach;
    WindowWant want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WindowRow. A failing row is then reported by its window name instead of a dump of bytes.
void PrintTo(const WindowRow& row, std::ostream* out)
{
    *out << row.want.name;
}

// A caption of the custom report's options: bold, just right of its check box.
std::vector<ControlWant> optionsControls()
{
    std::vector<ControlWant> c {
        { "OptionsTitle", 80, 5, {}, {}, "Select Options for Printing", Heading },
        { "FieldsPrompt", 15, 33, {}, {}, "Select Fields to print:", BoldNavy },
    };
    struct Box {
        const char* box;
        const char* caption;
        int x, y;
        const char* text; // the default caption
    };
    // The names do not tell the caption: PrintStar1 stands beside "Publisher". Controls are
    // matched by these names, so keep each pair as it is. Rows are 15 apart, in columns at 15 and
    // 80.
    const Box boxes[] = {
        { "PrintTitle", "Field1", 15, 50, "Comic" },
        { "PrintStar1", "Field3", 15, 65, "Publisher" },
        { "PrintStar2", "Field4", 15, 80, "Series" },
        { "PrintStar3", "Field5", 15, 95, "Group" },
        { "PrintCategory", "Field2", 15, 110, "Category" },
        { "PrintReview", "Field6", 15, 125, "Edition" },
        { "PrintRating", "Field15", 15, 140, "Location" },
        { "PrintLocation", "Field9", 15, 155, "Artist" },
        { "PrintDirector", "Field13", 15, 170, "Condition" },
        { "PrintProducer", "Field12", 15, 185, "Editor" },
        { "PrintLength", "Field7", 80, 50, "Issue #" },
        { "PrintValue", "Field8", 80, 65, "Value" },
        { "PrintDate", "Field10", 80, 80, "Issue Date" },
        { "PrintCondition", "Field11", 80, 95, "Writer" },
        { "PrintCustom1", "Field17", 80, 110, "Custom1" },
        { "PrintCustom2", "Field18", 80, 125, "Custom2" },
    };
    for (const Box& b : boxes) {
        // The box itself has no text, since its caption is a separate control 17 to the right.
        // PrintLength at 80 thus puts Field7 at 97, on the same y.
        c.push_back({ b.box, b.x, b.y, {}, {}, "", Dialog });
        c.push_back({ b.caption, b.x + 17, b.y, {}, {}, b.text, Bold });
    }
    // The first two entries carry their own text in the plain dialog font, so they cannot go
    // through the loop above, which would give them a separate bold caption.
    const std::vector<ControlWant> rest {
        { "PrintBigReview", 80, 170, {}, {}, "History", Dialog },
        { "PrintCast", 80, 185, {}, {}, "Story", Dialog },
        { "SortPrompt", 170, 33, {}, {}, "Sort By:", Bold },
        { "CustomKey", 170, 45, 130, {}, nullptr, Dialog, "s40" },
        { "RangePrompt", 170, 70, {}, {}, "Select printing Range", BoldNavy },
        { "FromPrompt", 170, 88, {}, {}, "Print from:", Bold },
        { "RangeLow", 170, 100, 130, {}, nullptr, Dialog, "s80" },
        { "ToPrompt", 170, 118, {}, {}, "To:", Bold },
        { "RangeHigh", 170, 130, 130, {}, nullptr, Dialog, "s80" },
        { "Print2", 180, 165, 40, {}, "Print", Dialog },
        { "Cancel", 250, 165, 40, {}, "Cancel", Dialog },
    };
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// Must stay above Windows: both tables are built at start-up in the order they are declared, and
// Windows copies this one into two rows.
const std::vector<ControlWant> ProgressControls {
    { "Progress:Thermometer", 15, 15, 111, 12 },
    { "Progress:UserString", 0, 3, 141, 10, "" },
    { "Progress:PctText", 0, 30, 141, 10, "0% Completed" },
    { "Progress:Cancel", 45, 42, 50, 15, "Cancel" },
};

const WindowRow Windows[] = {
    { Reach::LabelRun, { "ProgressWindow", "Generating Report", 142, 59, Dialog, ProgressControls } },
    // The same window under the custom report's own title.
    { Reach::CustomRun, { "ProgressWindow", "Report", 142, 59, Dialog, ProgressControls } },
    { Reach::LabelRun,
        { "PrintPage", "Choose Pages to Print", 150, 130, Dialog,
            {
                { "ChooseRangeHeading", 15, 10, {}, {}, "Choose Print Range", Heading },
                { "PrintRangeGroup", 15, 30, {}, {}, "Print Range", Dialog },
                { "AllPages", 20, 42, {}, {}, "All Pages", Dialog },
                { "Range", 20, 66, {}, {}, "Range", Dialog },
                { "FromPage", 80, 66, {}, {}, nullptr, Dialog, "n6" },
                { "ToPage", 80, 84, {}, {}, nullptr, Dialog, "n6" },
                { "OK", 38, 110, {}, {}, "Print", Dialog },
                { "Cancel", 78, 110, {}, {}, "Cancel", Dialog },
            } } },
    { Reach::CustomOptions, { "CustomOptions", "Set Custom Report Options", 320, 215, Dialog, optionsControls() } },
};

QWidget* shownWindowNamed(const char* name)
{
    // Qt lists hidden top-level widgets too, so the visibility test keeps a window that was built
    // but is not showing from being returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

void clickButton(QWidget* window, const char* name)
{
    // The search goes through nested children as well. ASSERT_NE leaves just this helper when the
    // button is absent, so the calling handler carries on.
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << window->objectName().toStdString() << " has no " << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

class WindowLayout : public ReportTest, public ::testing::WithParamInterface<WindowRow> { };

} // namespace

TEST_P(WindowLayout, EveryControlStandsWhereItsTablePutsIt)
{
    const WindowRow& row = GetParam();
    add({ QStringLiteral("Alpha"), {}, QStringLiteral("Acme") });
    bool checked = false;
    // Handlers are added in the order the windows appear: options, page range, progress. They may
    // capture locals by reference because the run takes place inside this function.
    RunScript script(app);
    if (row.reach != Reach::CustomOptions) {
        if (row.reach == Reach::CustomRun)
            script.onWindow(QStringLiteral("CustomOptions"), [](QWidget* dialog) { clickButton(dialog, "Print2"); });
        // The route alone does not tell which window to check, as a label run leads to both the
        // page range and the progress window. The name decides where the run is stopped.
        if (QLatin1String(row.want.name) == QLatin1String("ProgressWindow")) {
            // The progress window shows once the range is chosen; the run is then stopped.
            addMany(2000);
            script.onWindow(QStringLiteral("PrintPage"), [](QWidget* dialog) { clickButton(dialog, "OK"); });
            script.onWindow(QStringLiteral("ProgressWindow"), [&](QWidget* window) {
                expectWindowLayout(window, row.want);
                checked = true;
                clickButton(window, "Progress:Cancel");
            });
        } else {
            // Asked for before anything is generated; the run then ends unprinted.
            script.onWindow(QStringLiteral("PrintPage"), [&](QWidget* dialog) {
                // Looked up by name among the visible windows, so a row may name another window
                // that is up at the same time as the page range.
                expectWindowLayout(shownWindowNamed(row.want.name), row.want);
                checked = true;
                clickButton(dialog, "Cancel");
            });
        }
        // A custom run starts from the same call as the options row; the Print2 handler above is
        // what carries it on to the page range.
        if (row.reach == Reach::LabelRun)
            Avery5160(app);
        else
            CustomOptions(app);
    } else {
        script.onWindow(QStringLiteral("CustomOptions"), [&](QWidget* dialog) {
            expectWindowLayout(dialog, row.want);
            checked = true;
            clickButton(dialog, "Cancel");
        });
        CustomOptions(app);
    }
    // Two separate conditions: the script has been played to its end, and the handler holding the
    // layout comparison was really entered.
    EXPECT_TRUE(script.done()) << row.want.name << " was not shown";
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, WindowLayout, ::testing::ValuesIn(Windows), [](const ::testing::TestParamInfo<WindowRow>& info) {
        // Test names must be unique within the suite, and ProgressWindow occurs twice. The custom
        // run's row becomes ProgressWindowOfTheCustomReport.
        return std::string(info.param.want.name) + (info.param.reach == Reach::CustomRun ? "OfTheCustomReport" : "");
    });

} // namespace panelry::test
