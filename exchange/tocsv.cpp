// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"
#include "exchange/csvconvert.h"
#include "exchange/progresswindow.h"
#include "exchange/targetname.h"

namespace panelry {

// Exports a catalogue picked by the user to a comma-delimited file beside it: "comics.PNL" becomes
// "comics.CSV". The "ALL" filter lets a file that already ends in .CSV be chosen, in which case
// source and target coincide and the command stops before exporting. Otherwise exportToCsv reports
// to the progress window and its status goes straight to CheckConversionError.
void ToCSV(App& app)
{
    ProgressWindow progress(app.desktop, toCsvProgressWindow(), ProgressWindow::Sound::BeepPerRecord);
    const auto chosen = app.desktop.openFile({ QStringLiteral("Select File to Convert to .CSV"),
        QStringLiteral("Panelry|*.PNL|ALL|*.*"), conversionStartPath(app) });
    if (!chosen)
        return;
    app.csvSourceName = *chosen;
    const QString target = targetName(app.csvSourceName, QStringLiteral("CSV"));

    // Replacing the source with its own export would destroy it before a record is read.
    if (sameFile(app.csvSourceName, target)) {
        app.desktop.message({ QStringLiteral("%1 cannot be converted: the .CSV file would be written over the "
                                             "file itself. Give the file another extension and try again.")
                                  .arg(app.csvSourceName),
            QStringLiteral("Convert To .CSV"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    CheckConversionError(app.desktop, exportToCsv(app.csvSourceName, target, progress));
}

} // namespace panelry
