// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/smalldialog.h"

#include <QDialog>
#include <QPushButton>

namespace panelry {

// Builds the description of a small dialog as plain data and later joins the built buttons to the
// dialog. A caller starts with smallDialogDef and adds rows with addControl and addOkCancel; once
// the window is built, connectOkCancel finds the two buttons by the names given here, so both
// places must keep the same names.
WindowDef smallDialogDef(const QString& name, const QString& title, int width, int height)
{
    WindowDef def;
    def.name = name;
    def.title = title;
    def.width = width;
    def.height = height;
    def.icon = QStringLiteral(":/icons/panelrylite.png");
    return def;
}

ControlDef& addControl(
    WindowDef& def, ControlKind kind, const char* name, const char* text, int x, int y, int width, int height)
{
    def.controls.push_back(control(kind, QString::fromLatin1(name), QString::fromLatin1(text), x, y, width, height));
    return def.controls.back();
}

void addOkCancel(WindowDef& def, int okX, int cancelX, int y)
{
    // The flag is set on the returned row before the next call adds Cancel and may end that
    // reference's life.
    addControl(def, ControlKind::Button, "OK", "&OK", okX, y, 40, 14).isDefault = true;
    addControl(def, ControlKind::Button, "Cancel", "&Cancel", cancelX, y, 40, 14);
}

void connectOkCancel(const BuiltWindow& built, QDialog& dialog)
{
    // accept() and reject() are virtual: a dialog's own checks run on OK.
    if (auto* ok = built.get<QPushButton>(QStringLiteral("OK")))
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (auto* cancel = built.get<QPushButton>(QStringLiteral("Cancel")))
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace panelry
