// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/statsexport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>
#include <cerrno>

namespace panelry {

// Turns a widget into PNG bytes and puts bytes into a file the user picks. saveThroughDialog
// settles the path, hands it to writeFileAtomically and shows a failed Status in a message box.
// pngOf only supplies bytes a caller can pass in, and nothing is kept between calls.
Status writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // errno comes in by value, so it is read before cancelWriting can change it; EIO replaces a 0,
    // so a failure never carries error 0.
    const auto failed = [&file](int error) {
        file.cancelWriting();
        return Status::fileSystem(error ? error : EIO, file.errorString());
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    if (file.write(bytes) != bytes.size())
        return failed(errno);
    errno = 0;
    // Until commit renames the temporary file, an existing file at `path` keeps its old content.
    if (!file.commit())
        return Status::fileSystem(errno ? errno : EIO, file.errorString());
    return Status::success();
}

QByteArray pngOf(QWidget& widget)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to tell the format from, so it is named here.
    widget.grab().save(&buffer, "PNG");
    return bytes;
}

bool saveThroughDialog(App& app, const SaveRequest& request, const QByteArray& bytes)
{
    const QString folder = app.catalog.name().isEmpty() ? QDir::homePath()
                                                        : QFileInfo(app.catalog.name()).absolutePath();
    const std::optional<QString> chosen
        = app.desktop.saveFile({ request.title, request.filter, QDir(folder).filePath(request.suggestedName) });
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + request.extension;
    if (const Status written = writeFileAtomically(path, bytes); !written.ok()) {
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        app.desktop.message({ QStringLiteral("\"%1\" could not be saved: %2.\n\nNothing was written there. "
                                             "Choose a folder you may write in, or free some room, and save again.")
                                  .arg(QDir::toNativeSeparators(path), written.describe()),
            request.title, MessageIcon::Warning, button::Ok, button::Ok });
        return false;
    }
    return true;
}

} // namespace panelry
