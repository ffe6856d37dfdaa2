// SPDX-License-Identifier: GPL-3.0-or-later
#include "convertwin/commands.h"
#include "convertwin/progresswindow.h"
#include "errors/writeover.h"
#include "exchange/conversion.h"
#include "exchange/csvconvert.h"
#include "exchange/targetname.h"

#include <QFileInfo>

namespace panelry {

// Settles everything about the target before the export starts: first that it is not the source,
// then that the user lets an existing file go. Each refusal returns with nothing written.
void ToCSV(App& app)
{
    ProgressWindow progress(app.desktop, toCsvProgressWindow(), ProgressWindow::Sound::BeepPerRecord);
    const auto chosen = app.desktop.openFile({ QStringLiteral("Select File to Convert to .CSV"),
        QStringLiteral("Panelry|*.PNL|ALL|*.*"), conversionStartPath(app) });
    if (!chosen)
        return;
    app.csvSourceName = *chosen;
    // The ALL filter lets the user pick a file that already ends in .CSV, and then the target can
    // be the source itself.
    const QString target = targetName(app.csvSourceName, QStringLiteral("CSV"));

    // Replacing the source with its own export would destroy it before a record is read.
    if (sameFile(app.csvSourceName, target)) {
        app.desktop.message({ QStringLiteral("%1 cannot be converted: the .CSV file would be written over the "
                                             "file itself. Give the file another extension and try again.")
                                  .arg(app.csvSourceName),
            QStringLiteral("Convert To .CSV"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    if (!mayWriteOver(app.desktop, target, QStringLiteral("Convert To .CSV")))
        return;
    // Noted before the export, which may create the file and so make this true in every case.
    const bool replacing = QFileInfo::exists(target);
    const Status exported = exportToCsv(app.csvSourceName, target, progress);
    // This outcome has its own message and returns, so that CheckConversionError does not report
    // it a second time.
    if (exported.isForeignObjects()) {
        app.desktop.message({ QStringLiteral("%1 cannot be converted: it holds objects Panelry does not make (such "
                                             "as triggers, views or other tables). The file was left as it is.")
                                  .arg(app.csvSourceName),
            QStringLiteral("Convert To .CSV"), MessageIcon::Warning, button::Ok, button::Ok });
        return;
    }
    // Cancelling was the user's own act and needs no message.
    if (!isCancelled(exported))
        CheckConversionError(app.desktop, exported, replacing ? target : QString());
}

} // namespace panelry
