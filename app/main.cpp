// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: sets the help file and runs the main window; the program ends
// when the main window returns.
#include "catalog/app.h"
#include "mainwin/mainwindow.h"
#include "runtime/helpfiles.h"
#include "runtime/qtdesktop.h"
#include "runtime/windowdef.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Panelry"));
    panelry::installFontSubstitutions();

    panelry::QtDesktop desktop;
    desktop.setManualFolder(
        panelry::findManualFolder(panelry::manualFolderCandidates(QApplication::applicationDirPath())));
    panelry::App app(desktop);
    return panelry::runMainWindow(app);
}
