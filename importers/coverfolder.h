// SPDX-License-Identifier: GPL-3.0-or-later
// The folder beside a new catalogue that the cover pictures of an import are
// copied into. Only what decodes as a picture within the size caps is copied;
// the copies are named here, never after a path the foreign file gave, so
// nothing is ever written outside the folder.
#pragma once

#include "files/imageload.h"
#include "values/status.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace panelry {

class CoverFolder {
public:
    // For the catalogue to be written at `catalogPath`. The folder is made with
    // the first cover, under the first free name of "<catalogue> covers",
    // "<catalogue> covers 2", ..., so an existing folder is never written into.
    // The copies go into a folder of a temporary name until place() renames it.
    explicit CoverFolder(const QString& catalogPath, const PictureLimits& limits = {});
    ~CoverFolder();
    CoverFolder(const CoverFolder&) = delete;
    CoverFolder& operator=(const CoverFolder&) = delete;

    // Copies the picture file `path` (a regular file) and returns what the
    // entry's GraphicFile then holds: the copy's path relative to the
    // catalogue's folder. Nothing, with the reason in `why`, when it is no
    // readable picture. The same source copied twice gives the same copy.
    std::optional<QString> addFile(const QString& path, QString& why);
    // The same for a picture held in memory; `name` is its name in the foreign
    // file, used only to name the copy and to tell two pictures apart.
    std::optional<QString> addData(const QByteArray& bytes, const QString& name, QString& why);

    // Removes every copy made and the folder, when the import did not finish.
    void discard();
    // Syncs the copies and gives the folder its own name; before the catalogue
    // that names them is put in place. Nothing to do when no cover was copied.
    Status place();
    // The folder's path under its own name; empty until the first cover was copied.
    QString path() const { return m_final; }
    int copies() const { return int(m_made.size()); }

private:
    std::optional<QString> store(const QByteArray& bytes, const QString& name, const QString& sourceKey, QString& why);
    bool makeFolder(QString& why);

    QString m_catalogFolder;
    QString m_baseName;
    PictureLimits m_limits;
    QString m_folder; // absolute, where the copies are made; empty until made
    QString m_final; // absolute, the folder's own name
    QString m_folderName;
    int m_folderFd = -1; // held while the folder is built, which marks it as in use
    QHash<QString, QString> m_bySource; // source path or name -> stored value
    QSet<QString> m_names; // lower-cased file names taken
    QStringList m_made; // absolute paths of the copies
};

// A file name made only of letters, digits, '-', '_' and '.', without a leading
// dot, at most `maxLength` characters: what is left of `name` after its folders.
QString safeFileName(const QString& name, int maxLength);

} // namespace panelry
