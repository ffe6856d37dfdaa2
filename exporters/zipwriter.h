// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a zip archive, as Tellico's .tc files are: each part deflated whole
// in memory (a part is one picture or the collection's XML) and written with
// its checksum; the central directory when the archive is finished. Names are
// stored as UTF-8. No ZIP64: an archive that would need it is refused.
#pragma once

#include "values/status.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace panelry {

class ZipWriter {
public:
    // Creates `path` (it must not exist: it is a name made for the build).
    Status create(const QString& path);
    // Adds one part; pictures already compressed are better stored (`deflate` false).
    Status add(const QString& name, const QByteArray& bytes, bool deflate = true);
    // Writes the central directory, syncs and closes the file.
    Status finish();

private:
    struct Part {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    Status write(const QByteArray& bytes);
    // What a part's local header and its directory entry both hold, in the
    // same order: from the version needed to the length of its name.
    static void putPartFields(QByteArray& out, const Part& part);

    QFile m_file;
    qint64 m_offset = 0;
    std::vector<Part> m_parts;
};

} // namespace panelry
