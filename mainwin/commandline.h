// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: `panelry [FILE]`, --help and --version.
#pragma once

#include <QString>
#include <QStringList>

namespace panelry {

struct CommandLine {
    enum class Action {
        Run, // start the window (on `catalogPath` when one is named)
        Help, // print `text` and end
        Version, // print `text` and end
        Error, // print `text` (what was wrong, and where to look) and end
    };
    Action action = Action::Run;
    QString catalogPath; // Run: the file named, made absolute; empty when none
    QString text;
};

// `arguments` without the options of the windowing system that the application
// object takes out itself (-platform offscreen, -style Fusion, ...): what is
// left is the program's own, to be read before any display is needed.
QStringList withoutWindowingOptions(const QStringList& arguments);

// Reads `arguments` (the program's name first). Help and version win over a
// mistake elsewhere on the line, so they answer before the windowing system's
// own options have been taken out.
CommandLine parseCommandLine(const QStringList& arguments);

// Exit codes of a command line that ends the program.
inline constexpr int CommandLineDone = 0;
inline constexpr int CommandLineMistake = 2;

} // namespace panelry
