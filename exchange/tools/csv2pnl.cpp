// SPDX-License-Identifier: GPL-3.0-or-later
// Build step: turns a comma-delimited file into a catalogue file with the same
// reader the program's import uses. Usage: csv2pnl <input.csv> <output.pnl>
#include "exchange/conversion.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: csv2pnl <input.csv> <output.pnl>\n");
        return 2;
    }
    panelry::ConversionObserver quiet;
    const panelry::Status status = panelry::importFromCsv(args[1], args[2], quiet);
    if (!status) {
        std::fprintf(stderr, "csv2pnl: converting %s to %s failed: %s\n", qPrintable(args[1]), qPrintable(args[2]),
            qPrintable(status.describe()));
        return 1;
    }
    return 0;
}
