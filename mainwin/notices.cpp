// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/notices.h"

#include "catalog/app.h"

#include <QPushButton>

namespace panelry {

namespace {

const FontDef BoldDialogFont { QStringLiteral("MS Sans Serif"), 8, true, {} };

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

WindowDef newFileOpenedDef()
{
    struct Line {
        int y;
        const char* text;
    };
    static const Line lines[] = {
        { 27, "A New Panelry File was opened using the name" },
        { 37, "'NewFile.pnl'.  " },
        { 57, "If you would like to rename this file, use the" },
        { 67, "File Menu command 'Save Panelry File As..'" },
        { 77, "and give the file a different name." },
        { 97, "If you would like to open an existing file, use the" },
        { 107, "File Menu command 'Open Panelry File'." },
        { 127, "When you open this program in the future, it will" },
        { 137, "automatically open the last Panelry file you used." },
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
    int n = 0;
    for (const Line& line : lines)
        def.controls.push_back({ .kind = ControlKind::Text,
            .name = QStringLiteral("Line%1").arg(++n),
            .text = QString::fromLatin1(line.text),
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
