// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a zip archive from another program, carefully: the central directory
// is checked against the file before anything is read, an entry is inflated
// only up to a cap (its own and the whole archive's), whatever sizes its headers
// claim, and its checksum must match. Entry names are looked up, never used as
// paths. Encrypted entries, unknown compression and ZIP64 are refused.
#pragma once

#include "files/outsidefile.h"
#include "values/status.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace panelry {

struct ZipLimits {
    qint64 maxEntryBytes = 256LL << 20; // one entry, inflated
    qint64 maxTotalBytes = 1LL << 30; // every entry read, inflated
    int maxEntries = 200000;
};

class ZipArchive {
public:
    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0; // as the directory states it: not trusted
        qint64 localOffset = 0;
        bool encrypted() const { return flags & 1; }
    };

    // Reads the central directory of the regular file `path`. Not a zip, or a
    // damaged directory: 47 with the reason in osText.
    Status open(const QString& path, const ZipLimits& limits = {});
    // True when `path` starts as a zip archive does.
    static bool looksLikeZip(const QByteArray& start);

    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry* find(const QString& name) const;
    // Inflates `entry` into `out`. Over a cap, damaged, encrypted or of an
    // unknown method: 47 with the reason in osText, and `out` empty.
    Status read(const Entry& entry, QByteArray& out);

    // A name that could be written as a path without leaving a folder: relative,
    // forward slashes only, no "." or ".." part.
    static bool isPlainName(const QString& name);

private:
    Status readAt(qint64 offset, qint64 length, QByteArray& out) const;

    OutsideFile m_file;
    qint64 m_size = 0;
    qint64 m_directoryOffset = 0;
    ZipLimits m_limits;
    qint64 m_inflated = 0;
    std::vector<Entry> m_entries;
    QHash<QString, size_t> m_byName; // a collection may hold a picture per entry
};

} // namespace panelry
