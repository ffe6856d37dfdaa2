// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwin/commandline.h"

#include "files/nativepath.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace panelry {

// Sorts out a command line before any window exists. withoutWindowingOptions copies the argument
// list and leaves out the options Qt's application object would take, along with their values.
// parseCommandLine then turns a list into a CommandLine, testing in a fixed order: help, version,
// mistake, and last the file to open. Neither function prints or exits; the caller acts on the
// returned action and text.
QStringList withoutWindowingOptions(const QStringList& arguments)
{
    // The options Qt's application object takes out of the command line itself.
    static const QStringList withValue = { "platform", "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "style", "stylesheet", "session",
        "display", "name", "qmljsdebugger", "visual", "ncols", "cmap", "fn", "font", "bg", "background", "fg",
        "foreground", "btn", "button", "im", "inputstyle" };
    // These take no value, so the argument after one of them is kept: "-reverse a.pnl" leaves
    // "a.pnl".
    static const QStringList alone = { "reverse", "widgetcount", "nograb", "dograb", "sync", "noxim", "testability" };
    QStringList kept;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !options || !argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
        // After "--" everything is a file name even with a leading dash, so nothing more is
        // dropped. The "--" itself stays, because the parser needs it for the same purpose.
        if (argument == QLatin1String("--")) {
            options = false;
            kept << argument;
            continue;
        }
        // Qt reads -style and --style alike, and -style=Fusion as -style Fusion.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueJoined = equals >= 0;
        if (valueJoined)
            name.truncate(equals);
        // "-style Fusion a.pnl" skips two arguments and keeps "a.pnl", while "-style=Fusion a.pnl"
        // skips only one. When the value is missing at the end of the line, the extra step just
        // ends the loop.
        if (withValue.contains(name)) {
            if (!valueJoined)
                ++i; // its value
            continue;
        }
        if (!valueJoined && alone.contains(name))
            continue;
        kept << argument;
    }
    return kept;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Panelry catalogues a comic-book collection."));
    // Our own help option: Qt's would also offer --help-all, for options of the
    // windowing system that this program does not document.
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Shows this help and ends."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("The catalogue file (.pnl) to open. Without one, Panelry opens the catalogue used last."),
        QStringLiteral("[FILE]"));
    // parse() only reports failure, where process() would print and end the program itself. The
    // result is held back until help and version have been looked at.
    const bool understood = parser.parse(arguments);
    const QString program = arguments.isEmpty() ? QStringLiteral("panelry") : QFileInfo(arguments.first()).fileName();

    CommandLine line;
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Help;
        // Before the application object exists, Qt cannot name the program.
        line.text = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Version;
        line.text = QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        return line;
    }
    const QStringList files = parser.positionalArguments();
    QString mistake;
    if (!understood)
        mistake = parser.errorText();
    else if (files.size() > 1)
        mistake
            = QStringLiteral("Only one catalogue file can be opened at a time, but %1 were named.").arg(files.size());
    if (!mistake.isEmpty()) {
        line.action = CommandLine::Action::Error;
        // Both values go into one arg() call, so a "%1" that the user typed and the parser quotes
        // in its error text is not replaced in turn.
        line.text = QStringLiteral("%1: %2\nRun '%1 --help' to see what it accepts.\n").arg(program, mistake);
        return line;
    }
    if (!files.isEmpty())
        line.catalogPath = absoluteName(files.first());
    return line;
}

} // namespace panelry
