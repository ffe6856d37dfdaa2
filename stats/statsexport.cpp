// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statsexport.h"

#include "errors/writeover.h"
#include "files/outsidefilewrite.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace panelry {

// Saves bytes made beforehand, such as a widget grabbed as a PNG, to a file the user picks.
// saveThroughDialog gets the path, completes its extension, stops unless mayWriteOver agrees, then
// writes through writeFileAtomically and tells the user about a failure.
Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return replaceFileWith(path, bytes);
}

QByteArray pngOf(QWidget& widget)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    widget.grab().save(&buffer, "PNG");
    return bytes;
}

bool saveThroughDialog(App& app, const SaveRequest& request, const QByteArray& bytes)
{
    // A catalogue without a name has no folder to offer, so the dialog starts in the home folder.
    const QString folder
        = app.catalog.name().isEmpty() ? QDir::homePath() : QFileInfo(app.catalog.name()).absolutePath();
    const std::optional<QString> chosen
        = app.desktop.saveFile({ request.title, request.filter, QDir(folder).filePath(request.suggestedName) });
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    QString path = *chosen;
    // Done before the overwrite check, so that the check sees the name really written: "Totals"
    // becomes "Totals.png", while "Totals.txt" stays.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + request.extension;
    if (!mayWriteOver(app.desktop, path, request.title))
        return false;
    if (const Status written = writeFileAtomically(path, bytes); !written.ok()) {
        app.desktop.message({ QStringLiteral("\"%1\" could not be saved: %2\n\nNothing was written there.")
                                  .arg(QDir::toNativeSeparators(path), writeFailureText(written)),
            request.title, MessageIcon::Warning, button::Ok, button::Ok });
        return false;
    }
    return true;
}

} // namespace panelry
