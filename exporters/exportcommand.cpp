// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporters/exportcommand.h"

#include "convertwin/progresswindow.h"
#include "errors/writeover.h"
#include "exchange/csvconvert.h"
#include "exchange/targetname.h"
#include "exporters/gcstarwriter.h"
#include "exporters/tellicowriter.h"

#include <QDir>
#include <QFileInfo>

namespace panelry {

namespace {

// Writes the open catalogue as a collection for another program. ExportToAnotherProgram gets a
// target name, lets formatOf choose the writer from its extension, and refuses an unknown
// extension or the open catalogue itself before anything is written. The chosen writer fills an
// ExportSummary, which tellDone turns into the closing message. Failures with an explanation of
// their own are handled first, the rest by CheckConversionError.
const QString Caption = QStringLiteral("Export To Another Program");
// Caps the message's length: with 12 warnings, ten are listed, followed by "... and 2 more."
constexpr int WarningsShown = 10;

void tell(App& app, const QString& text, MessageIcon icon = MessageIcon::Warning)
{
    app.desktop.message({ text, Caption, icon, button::Ok, button::Ok });
}

enum class Format { Tellico, Gcstar };

// Takes the part after the last dot, in any case: "my.list.TC" gives Tellico. No value means the
// extension belongs to neither format, and the caller must not go on to a writer.
std::optional<Format> formatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tc")
        return Format::Tellico;
    if (suffix == u"gcs")
        return Format::Gcstar;
    return std::nullopt;
}

void tellDone(App& app, const QString& target, const ExportSummary& summary, Format format)
{
    // The text values go into one arg() call with several arguments, which fills its places in a
    // single pass. Chained calls would also replace a "%1" that happens to be part of the path.
    QString text = QStringLiteral("%1 %2 written to %3, a %4 collection.")
                       .arg(summary.entries)
                       .arg(summary.entries == 1 ? QStringLiteral("entry was") : QStringLiteral("entries were"),
                           QDir::toNativeSeparators(target),
                           format == Format::Tellico ? QStringLiteral("Tellico") : QStringLiteral("GCstar"));
    // The covers sentence depends on the format: Tellico's pictures are inside the file, while
    // GCstar's lie in a folder that has to travel with it.
    if (summary.covers > 0)
        text += format == Format::Tellico
            ? QStringLiteral(" %1 cover %2 in it.")
                  .arg(summary.covers)
                  .arg(summary.covers == 1 ? QStringLiteral("picture is") : QStringLiteral("pictures are"))
            : QStringLiteral(" %1 cover %2 copied into %3; keep that folder beside the file.")
                  .arg(summary.covers)
                  .arg(summary.covers == 1 ? QStringLiteral("picture was") : QStringLiteral("pictures were"),
                      QDir::toNativeSeparators(summary.coverFolder));
    if (!summary.warnings.isEmpty()) {
        text += QStringLiteral("\n\nNot everything could be carried:\n");
        for (int i = 0; i < std::min<int>(WarningsShown, int(summary.warnings.size())); ++i)
            text += QStringLiteral("- ") + summary.warnings[i] + u'\n';
        if (summary.warnings.size() > WarningsShown)
            text += QStringLiteral("... and %1 more.\n").arg(summary.warnings.size() - WarningsShown);
    }
    // Trimming drops the line break left after the last warning. One warning is enough to change
    // the icon from Information to Warning.
    tell(app, text.trimmed(), summary.warnings.isEmpty() ? MessageIcon::Information : MessageIcon::Warning);
}

} // namespace

void ExportToAnotherProgram(App& app)
{
    const QString catalog = app.catalog.name();
    if (catalog.isEmpty()) {
        tell(app,
            QStringLiteral("No catalogue is open. Open the catalogue to export with File > Open Panelry File, "
                           "then export again."));
        return;
    }
    // Only built here; the window stays hidden until the writer calls started(), so it does not
    // show behind the file dialog.
    ProgressWindow progress(app.desktop, exportProgressWindow(), ProgressWindow::Sound::None);
    const auto chosen = app.desktop.saveFile({ QStringLiteral("Export To Another Program"),
        QStringLiteral("Tellico collection|*.tc|GCstar collection|*.gcs"), targetName(catalog, QStringLiteral("tc")) });
    if (!chosen || chosen->trimmed().isEmpty())
        return;
    const QString& target = *chosen;
    const std::optional<Format> format = formatOf(target);
    if (!format) {
        tell(app,
            QStringLiteral("%1 was not written: Panelry writes a Tellico collection (a name ending in .tc) or "
                           "a GCstar collection (.gcs). Give the file one of these extensions and export again.")
                .arg(QDir::toNativeSeparators(target)));
        return;
    }
    // The export reads the catalogue while it builds the new file, so the two must not be the
    // same, under another path or through a link either.
    if (sameFile(catalog, target)) {
        tell(app,
            QStringLiteral("%1 is the catalogue open in Panelry and cannot be replaced by the export. Give the "
                           "file another name and export again.")
                .arg(QDir::toNativeSeparators(target)));
        return;
    }
    if (!mayWriteOver(app.desktop, target, Caption))
        return;
    // Settled before the export, since afterwards a file may stand there that was not there
    // before. Empty means there was no earlier file to speak of.
    const QString kept = QFileInfo::exists(target) ? QDir::toNativeSeparators(target) : QString();
    ExportSummary summary;
    const Status exported = *format == Format::Tellico ? exportTellico(catalog, target, app.captions, progress, summary)
                                                       : exportGcstar(catalog, target, app.captions, progress, summary);
    // Cancelling is the user's own choice, so it ends without a message. It is tested before the
    // failure branches, which would otherwise report it as an error.
    if (isCancelled(exported))
        return;
    if (exported.isForeignObjects()) {
        tell(app,
            QStringLiteral("%1 cannot be exported: it holds objects Panelry does not make (such as triggers, "
                           "views or other tables).")
                .arg(QDir::toNativeSeparators(catalog)));
        return;
    }
    // Both conditions are needed: without a system text there is no reason to put into this
    // message, and the status goes to the general report below.
    if (exported.code == err::InvalidRecordDeclaration && !exported.osText.isEmpty()) {
        // Something that is no file stands under the chosen name.
        tell(app,
            QStringLiteral("%1 cannot be replaced by the export: %2. Give the file another name and export "
                           "again.")
                .arg(QDir::toNativeSeparators(target), exported.osText));
        return;
    }
    if (!exported) {
        CheckConversionError(app.desktop, exported, kept, Caption, QStringLiteral("export"));
        return;
    }
    tellDone(app, target, summary, *format);
}

} // namespace panelry
