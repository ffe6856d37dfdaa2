// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: reads the command line, sets the help file and runs the main
// window; the program ends when the main window returns.
#include "catalog/app.h"
#include "catalog/firststart.h"
#include "desktop/helpfiles.h"
#include "files/nativepath.h"
#include "mainwin/commandline.h"
#include "mainwin/mainwindow.h"
#include "qtdesktop/qtdesktop.h"
#include "widgets/windowdef.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << panelry::pathFromNative(argv[i]); // a file name's bytes kept as they are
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
    // argv as QApplication left it, without the windowing system's options;
    // QApplication::arguments() would have decoded a file name's bytes lossily.
    const panelry::CommandLine line = panelry::parseCommandLine(argumentsOf(argc, argv));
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
    // For timing a start from outside (bench/): the splash window closes at
    // once, as a click on it closes it, and once the list is shown and painted
    // the program says so on standard output and ends at once. The paint is
    // waiting among the posted events, behind any other: a timer would have
    // come first and ended the program before it.
    if (qEnvironmentVariableIsSet("PANELRY_QUIT_WHEN_SHOWN")) {
        app.durations.splashMs = 0;
        options.shown = [] {
            QCoreApplication::sendPostedEvents();
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        };
    }
    return panelry::runMainWindow(app, options);
}
