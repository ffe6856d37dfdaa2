// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/previewdialogs.h"

#include "print/previewwidgets.h"

#include <QDialog>
#include <QPushButton>

namespace panelry {

namespace {

// Builds and runs two small modal dialogs from window tables. Each table is made on first use and
// kept, while each call builds fresh widgets from it on a dialog that lives on the stack. The
// table's plain spins are then swapped for clamping ones before values and handlers are attached,
// and exec() blocks until the user is done. The jump hands its page back as the return value,
// while the grid dialog writes into the caller's two variables as they are edited.
FontDef dialogFont()
{
    FontDef font;
    font.points = 10;
    return font;
}

WindowDef makeJumpWindow()
{
    WindowDef def;
    def.name = QStringLiteral("JumpToPage");
    def.title = QStringLiteral("Jump to a Report Page");
    def.width = 181;
    def.height = 26;
    def.font = dialogFont();
    ControlDef prompt = control(ControlKind::Text, "JumpPagePrompt", "&Page:", 5, 8);
    ControlDef spin = control(ControlKind::Spin, "JumpPage", QString(), 30, 7, 50, 12);
    spin.picture = QStringLiteral("n5");
    spin.tip = QStringLiteral("Select a page of the report");
    spin.label = prompt.name;
    ControlDef ok = control(ControlKind::Button, "OkButton", "OK", 89, 7, 40, 12);
    ok.isDefault = true;
    ok.tip = QStringLiteral("Jump to the selected page");
    ControlDef cancel = control(ControlKind::Button, "CancelButton", "Cancel", 134, 7, 40, 12);
    cancel.tip = QStringLiteral("Cancel this selection");
    def.controls = { prompt, spin, ok, cancel };
    return def;
}

WindowDef makeSelectDisplayWindow()
{
    WindowDef def;
    def.name = QStringLiteral("SelectDisplay");
    def.title = QStringLiteral("Change the Report Display");
    def.width = 141;
    def.height = 64;
    def.font = dialogFont();
    ControlDef pages = control(ControlKind::Group, "PagesDisplayed", "Pages Displayed", 3, 2, 135, 43);
    ControlDef across = control(ControlKind::Group, "AcrossGroup", "Across", 7, 10, 62, 32);
    // The two inner frames run from 7 to 69 and from 72 to 134, so both fit inside the outer one,
    // which runs from 3 to 138.
    ControlDef down = control(ControlKind::Group, "DownGroup", "Down", 72, 10, 62, 32);
    ControlDef acrossSpin = control(ControlKind::Spin, "Input:PagesAcross", QString(), 13, 22, 50, 12);
    acrossSpin.picture = QStringLiteral("N2");
    acrossSpin.minimum = 1;
    acrossSpin.maximum = 10;
    acrossSpin.prompt = QStringLiteral("Pages across");
    // The copy carries over the picture, the range 1 to 10, the row and the size. The name must
    // then differ, because the spins are looked up by name.
    ControlDef downSpin = acrossSpin;
    downSpin.name = QStringLiteral("Input:PagesDown");
    downSpin.x = 79;
    downSpin.prompt = QStringLiteral("Pages down");
    ControlDef ok = control(ControlKind::Button, "OkButton", "OK", 98, 47, 40, 14);
    ok.isDefault = true;
    def.controls = { pages, across, down, acrossSpin, downSpin, ok };
    return def;
}

} // namespace

const WindowDef& jumpToPageWindow()
{
    static const WindowDef def = makeJumpWindow();
    return def;
}

const WindowDef& selectDisplayWindow()
{
    static const WindowDef def = makeSelectDisplayWindow();
    return def;
}

int JumpToPage(App& app, int currentPage, int totalPages)
{
    QDialog dialog(app.desktop.parentWindow());
    BuiltWindow built = buildWindow(dialog, jumpToPageWindow(), [&app] { app.desktop.beep(); });
    ClampingSpinBox* spin = replaceWithClampingSpin(built, QStringLiteral("JumpPage"));
    // With no pages the range becomes 1 to 1 instead of running backwards. It is set before the
    // value, since a spin box cuts a value to the range it has at that moment.
    spin->setRange(1, std::max(1, totalPages));
    spin->setValue(currentPage);
    spin->setFocus();
    spin->selectAll();
    // Cancel, Escape and the close box leave this start value alone, so all three return the page
    // the caller passed in.
    int returnPage = currentPage;
    QObject::connect(built.get<QPushButton>("OkButton"), &QPushButton::clicked, &dialog, [&] {
        // Takes in text that is still being typed. With 12 pages, a typed 999 becomes 12 here
        // before value() is read.
        spin->interpretText();
        returnPage = spin->value();
        dialog.accept();
    });
    QObject::connect(built.get<QPushButton>("CancelButton"), &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.exec();
    return returnPage;
}

void SelectDisplay(App& app, int& pagesAcross, int& pagesDown)
{
    QDialog dialog(app.desktop.parentWindow());
    BuiltWindow built = buildWindow(dialog, selectDisplayWindow(), [&app] { app.desktop.beep(); });
    ClampingSpinBox* across = replaceWithClampingSpin(built, QStringLiteral("Input:PagesAcross"));
    ClampingSpinBox* down = replaceWithClampingSpin(built, QStringLiteral("Input:PagesDown"));
    // The start values go in before the signals are connected, so filling the spins does not write
    // to the caller's variables.
    across->setValue(pagesAcross);
    down->setValue(pagesDown);
    // The spins edit the caller's variables directly.
    QObject::connect(across, &QSpinBox::valueChanged, &dialog, [&pagesAcross](int v) { pagesAcross = v; });
    QObject::connect(down, &QSpinBox::valueChanged, &dialog, [&pagesDown](int v) { pagesDown = v; });
    QObject::connect(built.get<QPushButton>("OkButton"), &QPushButton::clicked, &dialog, [&] {
        // A typed 25 is out of range and has not been reported yet. This turns it into 10, and the
        // connection above stores that in pagesAcross before the dialog closes.
        across->interpretText();
        down->interpretText();
        dialog.accept();
    });
    across->setFocus();
    dialog.exec();
}

} // namespace panelry
