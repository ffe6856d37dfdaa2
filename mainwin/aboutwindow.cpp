// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/aboutwindow.h"

#include "catalog/app.h"
#include "catalog/weblinks.h"

#include <QPushButton>

namespace panelry {

// Describes the about box as a table of named controls and runs it as a modal dialog. AboutWindow
// creates an AboutDialog, whose base class builds the controls from aboutWindowDef; the
// constructor then finds two buttons by name and connects their clicks. A button renamed in the
// table must be renamed in that lookup too. The home page address serves only as the button's
// caption, while the click goes through openHomePage.
WindowDef aboutWindowDef(const QString& homePage)
{
    const QColor navy(0, 0, 128), red(255, 0, 0);
    WindowDef def;
    def.name = QStringLiteral("AboutWindow");
    def.title = QStringLiteral("About Panelry");
    def.width = 240;
    def.height = 160;
    def.icon = AuxWindowIcon;
    // The positions depend on each other: the panel ends at y 5 + 132 = 137, so OK at 142 sits
    // below it, while Notice at 133 starts inside it.
    def.controls = {
        { .kind = ControlKind::Panel, .name = QStringLiteral("Panel"), .x = 5, .y = 5, .width = 230, .height = 132 },
        { .kind = ControlKind::Text,
            .name = QStringLiteral("String12"),
            .text = QStringLiteral("Panelry ") + ProductVersionText,
            .x = 10,
            .y = 12,
            .font = FontDef { QStringLiteral("Ariel"), 14, true, navy } },
        { .kind = ControlKind::Picture,
            .name = QStringLiteral("MakerLogo"),
            .x = 15,
            .y = 35,
            .tip = QStringLiteral("Quillmere"),
            .icon = QStringLiteral(":/pictures/makerlogo.gif") },
        { .kind = ControlKind::Text,
            .name = QStringLiteral("String14"),
            .text = QStringLiteral("Written by:"),
            .x = 129,
            .y = 48,
            .font = FontDef { QStringLiteral("MS Sans Serif"), 8, true, {} } },
        { .kind = ControlKind::Text,
            .name = QStringLiteral("Author"),
            .text = QStringLiteral("Quillmere Software"),
            .x = 129,
            .y = 60,
            .font = FontDef { QStringLiteral("MS Sans Serif"), 8, true, {} } },
        { .kind = ControlKind::Button,
            .name = QStringLiteral("Link"),
            .text = homePage,
            .x = 53,
            .y = 110,
            .width = 150,
            .font = FontDef { QStringLiteral("MS Sans Serif"), 12, true, red },
            .tip = QStringLiteral("Open the Panelry home page in your web browser") },
        { .kind = ControlKind::Text, .name = QStringLiteral("Notice"), .text = MakerNotice, .x = 58, .y = 133 },
        { .kind = ControlKind::Button,
            .name = QStringLiteral("OK"),
            .text = QStringLiteral("OK"),
            .x = 105,
            .y = 142,
            .isDefault = true },
    };
    return def;
}

// The base constructor has filled m_built by the time this body runs, so both lookups can find
// their buttons.
AboutDialog::AboutDialog(App& app)
    : TableDialog(app, aboutWindowDef(webLinks(app).homePage.toString()))
{
    // The browser starts on its own; the about box stays open.
    connect(
        m_built.get<QPushButton>(QStringLiteral("Link")), &QPushButton::clicked, this, [this] { openHomePage(m_app); });
    connect(m_built.get<QPushButton>(QStringLiteral("OK")), &QPushButton::clicked, this, &QDialog::accept);
}

void AboutWindow(App& app)
{
    // exec returns once the dialog is closed, so the dialog can live on the stack. Its result is
    // not used.
    AboutDialog dialog(app);
    dialog.exec();
}

} // namespace panelry
