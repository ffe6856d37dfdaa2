// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: reads the command line, sets the help file and runs the main
// window; the program ends when the main window returns.
#include "catalog/app.h"
#include "catalog/firststart.h"
#include "mainwin/commandline.h"
#include "mainwin/mainwindow.h"
#include "desktop/helpfiles.h"
#include "desktop/qtdesktop.h"
#include "widgets/windowdef.h"

#include <QApplication>
#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Prints what a command line that ends the program has to say; false when the
// program is to run.
bool answered(const panelry::CommandLine& line, int& exitCode)
{
    using Action = panelry::CommandLine::Action;
    if (line.action == Action::Run)
        return false;
    std::FILE* out = line.action == Action::Error ? stderr : stdout;
    std::fputs(line.text.toLocal8Bit().constData(), out);
    exitCode = line.action == Action::Error ? panelry::CommandLineMistake : panelry::CommandLineDone;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Panelry"));
    QApplication::setApplicationVersion(QStringLiteral(PANELRY_VERSION));
    // --help, --version and a mistake answer without a display: the windowing
    // system's own options are left to it.
    int exitCode = 0;
    if (answered(panelry::parseCommandLine(panelry::withoutWindowingOptions(argumentsOf(argc, argv))), exitCode))
        return exitCode;

    QApplication application(argc, argv); // takes the windowing system's options out
    const panelry::CommandLine line = panelry::parseCommandLine(QApplication::arguments());
    if (answered(line, exitCode))
        return exitCode;
    panelry::installFontSubstitutions();

    panelry::QtDesktop desktop;
    desktop.setManualFolder(
        panelry::findManualFolder(panelry::manualFolderCandidates(QApplication::applicationDirPath())));
    panelry::App app(desktop);
    app.installedExample
        = panelry::findInstalledExample(panelry::installedExampleCandidate(QApplication::applicationDirPath()));
    panelry::StartOptions options;
    options.catalogPath = line.catalogPath;
    return panelry::runMainWindow(app, options);
}
