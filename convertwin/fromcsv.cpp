// SPDX-License-Identifier: GPL-3.0-or-later
#include "convertwin/commands.h"
#include "convertwin/progresswindow.h"
#include "exchange/conversion.h"
#include "exchange/csvconvert.h"
#include "exchange/replacetarget.h"
#include "exchange/targetname.h"

#include <QFileInfo>

namespace panelry {

namespace {

const ReplaceWording Wording { QStringLiteral("Convert From .CSV"), QStringLiteral("convert"),
    QStringLiteral("converted"), QStringLiteral("the .CSV file") };

} // namespace

// The chosen name goes into app.csvSourceName before the question about replacing, so it stays
// there even if the user then declines. The import starts only after that question.
void FromCSV(App& app)
{
    ProgressWindow progress(app.desktop, fromCsvProgressWindow(), ProgressWindow::Sound::None);
    const auto chosen = app.desktop.openFile({ QStringLiteral("Select File to Convert from .CSV"),
        QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*"), conversionStartPath(app) });
    if (!chosen)
        return;
    app.csvSourceName = *chosen;
    const QString target = targetName(app.csvSourceName, QStringLiteral("PNL"));
    if (!mayReplaceCatalogue(app, app.csvSourceName, target, Wording))
        return;
    // Asked before the import, which may create the target itself; afterwards an old catalogue
    // could not be told from a new one. CheckConversionError gets the target's name only if a file
    // was there before.
    const bool replacing = QFileInfo::exists(target);
    const Status imported = importFromCsv(app.csvSourceName, target, progress);
    // Cancelled: the user knows, and the target is as it was.
    if (!isCancelled(imported))
        CheckConversionError(app.desktop, imported, replacing ? target : QString());
}

} // namespace panelry
