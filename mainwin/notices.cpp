// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/notices.h"

#include "catalog/app.h"
#include "catalog/lifecycle.h"

#include <QPushButton>

namespace panelry {

namespace {

// Describes each notice as a WindowDef and hands it to one dialog class that shows it until it is
// closed. The definition functions only fill in data; NoticeDialog has its base class build the
// controls and then looks up the button named "OK", so each definition has to contain one. The two
// functions at the end block in exec() while their notice is open.
const FontDef BoldDialogFont { QStringLiteral("MS Sans Serif"), 8, true, {} };

// The ampersand in the text is Qt's mark for the keyboard shortcut; the name goes without it, and
// the name is what NoticeDialog searches for.
ControlDef okButton(int x, int y)
{
    return { .kind = ControlKind::Button,
        .name = QStringLiteral("OK"),
        .text = QStringLiteral("&OK"),
        .x = x,
        .y = y,
        .width = 40,
        .height = 14,
        .isDefault = true };
}

} // namespace

// Each line of the message is a control of its own, so the y values make the spacing: 10 units
// between lines and 20 between paragraphs, as in 27, 37, 57.
WindowDef newFileOpenedDef()
{
    struct Line {
        int y;
        QString text;
    };
    // The name is the file's as made: on a case-sensitive file system another
    // spelling names a file that does not exist.
    const Line lines[] = {
        { 27, QStringLiteral("A New Panelry File was opened using the name") },
        { 37, QStringLiteral("'%1'.  ").arg(NewFileName) },
        { 57, QStringLiteral("If you would like to rename this file, use the") },
        { 67, QStringLiteral("File Menu command 'Save Panelry File As..'") },
        { 77, QStringLiteral("and give the file a different name.") },
        { 97, QStringLiteral("If you would like to open an existing file, use the") },
        { 107, QStringLiteral("File Menu command 'Open Panelry File'.") },
        { 127, QStringLiteral("When you open this program in the future, it will") },
        { 137, QStringLiteral("automatically open the last Panelry file you used.") },
    };
    WindowDef def;
    def.name = QStringLiteral("NewFileOpened");
    def.title = QStringLiteral("New File Opened");
    def.width = 202;
    def.height = 180;
    def.font = BoldDialogFont;
    def.icon = AuxWindowIcon;
    def.controls.push_back({ .kind = ControlKind::Text,
        .name = QStringLiteral("FirstTimeUser"),
        .text = QStringLiteral("First Time User"),
        .x = 60,
        .y = 8,
        .font = FontDef { QStringLiteral("Ariel"), 14, true, QColor(255, 0, 0) } });
    // Raised before use, so the controls are called Line1 to Line9 in table order.
    int n = 0;
    for (const Line& line : lines)
        def.controls.push_back({ .kind = ControlKind::Text,
            .name = QStringLiteral("Line%1").arg(++n),
            .text = line.text,
            .x = 12,
            .y = line.y });
    def.controls.push_back(okButton(80, 157));
    return def;
}

WindowDef pressAddDef()
{
    WindowDef def;
    def.name = QStringLiteral("PressAdd");
    def.title = QStringLiteral("How to Add Comic Entries");
    def.width = 155;
    def.height = 65;
    def.font = BoldDialogFont;
    def.icon = AuxWindowIcon;
    // The button sits in the middle of the 155 units: 57 to its left, 40 for itself, 58 to its
    // right.
    def.controls = {
        { .kind = ControlKind::Text,
            .name = QStringLiteral("Hint"),
            .text = QStringLiteral("Please press ADD to enter a new Comic."),
            .x = 12,
            .y = 14 },
        okButton(57, 45),
    };
    return def;
}

NoticeDialog::NoticeDialog(App& app, const WindowDef& def)
    : TableDialog(app, def)
{
    auto* ok = m_built.get<QPushButton>(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // With the focus on the window's only button, the keyboard can close the notice at once.
    ok->setFocus();
}

void NewFileOpened(App& app)
{
    NoticeDialog dialog(app, newFileOpenedDef());
    dialog.exec();
}

void PressAdd(App& app)
{
    NoticeDialog dialog(app, pressAddDef());
    dialog.exec();
}

} // namespace panelry
