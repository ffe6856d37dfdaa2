// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/conversion.h"
#include "exchange/csvconvert.h"
#include "exchange/progresswindow.h"
#include "exchange/targetname.h"
#include "runtime/outsidefile.h"

#include <QFileInfo>

namespace panelry {

namespace {

// Imports a comma-delimited file picked by the user into a catalogue file named after it. FromCSV
// asks for the source and derives the target from its name, mayReplace settles whether a file
// already under that name may go, and only then does importFromCsv run, reporting to the progress
// window. When the state of the target forbids replacing it, the user is told through tell before
// mayReplace returns false, so FromCSV can simply return.
const QString Caption = QStringLiteral("Convert From .CSV");

void tell(DesktopServices& desktop, const QString& text)
{
    desktop.message({ text, Caption, MessageIcon::Warning, button::Ok, button::Ok });
}

// Whether `target` may be replaced by the import; says why not when it may not.
bool mayReplace(App& app, const QString& source, const QString& target)
{
    if (sameFile(source, target)) {
        tell(app.desktop,
            QStringLiteral("%1 cannot be converted: the new catalogue would be written over the "
                           "file itself. Give the file another extension and try again.")
                .arg(source));
        return false;
    }
    if (!QFileInfo::exists(target))
        return true;
    // The system's own text is preferred as the reason; describe() stands in when there is none.
    if (const Status regular = checkRegularPath(target); !regular) {
        tell(app.desktop,
            QStringLiteral("%1 cannot be replaced by the new catalogue: %2. Rename the .CSV file or move it "
                           "to another folder, then convert again.")
                .arg(target, regular.osText.isEmpty() ? regular.describe() : regular.osText));
        return false;
    }
    // Compared by name first: probing the lock of a file this process has open
    // would drop the database's own locks on it.
    if (app.catalog.isOpen() && sameFile(app.catalog.name(), target)) {
        tell(app.desktop,
            QStringLiteral("%1 is the catalogue open in Panelry and cannot be replaced. Open "
                           "another catalogue first, then convert again.")
                .arg(target));
        return false;
    }
    CatalogFile probe;
    probe.setName(target);
    const Status lock = probe.open();
    probe.close();
    // Only a lock refuses here. Any other result of the probe, success or failure, goes on to the
    // question below, so a file that does not open as a catalogue can still be replaced once the
    // user agrees.
    if (lock.code == err::FileLocked) {
        tell(app.desktop,
            QStringLiteral("%1 is open in another program and cannot be replaced. Close it "
                           "there, then convert again.")
                .arg(target));
        return false;
    }
    // Anything but an explicit Yes counts as a refusal.
    const int answer = app.desktop.message(
        { QStringLiteral("%1 already exists. Replace it with the entries of %2?").arg(target, source), Caption,
            MessageIcon::Question, button::Yes | button::No, button::No });
    return answer == button::Yes;
}

} // namespace

void FromCSV(App& app)
{
    ProgressWindow progress(app.desktop, fromCsvProgressWindow(), ProgressWindow::Sound::None);
    const auto chosen = app.desktop.openFile({ QStringLiteral("Select File to Convert from .CSV"),
        QStringLiteral("Comma-Delimited|*.CSV|ALL|*.*"), conversionStartPath(app) });
    if (!chosen)
        return;
    app.csvSourceName = *chosen;
    const QString target = targetName(app.csvSourceName, QStringLiteral("PNL"));
    if (!mayReplace(app, app.csvSourceName, target))
        return;
    // Looked up before the import, because the import itself can create the file and the
    // difference would then be lost.
    const bool replacing = QFileInfo::exists(target);
    const Status imported = importFromCsv(app.csvSourceName, target, progress);
    // Cancelled: the user knows, and the target is as it was.
    if (!isCancelled(imported))
        CheckConversionError(app.desktop, imported, replacing ? target : QString());
}

} // namespace panelry
