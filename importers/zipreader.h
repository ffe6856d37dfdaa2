// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a zip archive from another program, carefully: the central directory
// is checked against the file before anything is read, and whatever sizes its
// headers claim, a part is inflated only while it behaves as a real collection
// does: no more bytes than the table of contents declares, no more than a real
// file's compression ratio gives, no more than the disk could hold. Its
// checksum must match. Entry names are looked up, never used as paths.
// Encrypted entries, unknown compression and ZIP64 are refused.
#pragma once

#include "files/outsidefile.h"
#include "values/status.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <memory>
#include <vector>

namespace panelry {

struct ZipLimits {
    // Deflate packs XML about ten to one and pictures hardly at all; only a
    // file made to fill the disk unpacks to hundreds of times its size. The
    // ratio is judged once a part, or all parts read, unpacked to ratioFloorBytes,
    // so a small and very even part is still read.
    qint64 maxRatio = 100;
    qint64 ratioFloorBytes = 16LL << 20;
    // Bytes free on the disk that takes what is unpacked; below 0, those of the
    // archive's own folder, where the new catalogue is built.
    qint64 roomBytes = -1;
    int maxEntries = 200000;
};

class ZipArchive;

// One part of an archive read once, from its start, as it is inflated. A read
// that would break a rule of ZipLimits, or that finds the part damaged, fails
// (-1), and failure() says why; at its end the checksum is checked.
class ZipStream : public QIODevice {
public:
    ~ZipStream() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Success until a read failed.
    const Status& failure() const { return m_failure; }
    // Reads what is left, so that a part read only to its last element has its
    // checksum checked too; the failure if any.
    Status finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class ZipArchive;
    struct Part;
    explicit ZipStream(std::unique_ptr<Part> part);
    std::unique_ptr<Part> m_part;
    Status m_failure;
};

class ZipArchive {
public:
    struct Entry {
        QString name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0; // as the directory states it: nothing more is read
        qint64 localOffset = 0;
        bool encrypted() const { return flags & 1; }
    };

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Reads the central directory of the regular file `path`. Not a zip, or a
    // damaged directory: 47 with the reason in osText.
    Status open(const QString& path, const ZipLimits& limits = {});
    // True when `path` starts as a zip archive does.
    static bool looksLikeZip(const QByteArray& start);

    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry* find(const QString& name) const;
    // Inflates `entry` into `out`, refusing it beyond `cap` bytes when cap >= 0
    // (what the caller would refuse anyway). Over a limit, damaged, encrypted or
    // of an unknown method: 47 with the reason in osText, and `out` empty.
    Status read(const Entry& entry, QByteArray& out, qint64 cap = -1);
    // `entry` as a device, for a part too big to hold whole; null with the
    // reason in `status` when it cannot be read at all. The archive outlives it.
    std::unique_ptr<ZipStream> stream(const Entry& entry, Status& status);

    // A name that could be written as a path without leaving a folder: relative,
    // forward slashes only, no "." or ".." part.
    static bool isPlainName(const QString& name);

private:
    friend class ZipStream;
    Status readAt(qint64 offset, qint64 length, QByteArray& out) const;
    Status readAt(qint64 offset, qint64 length, char* out) const;
    Status begin(const Entry& entry, qint64 cap, std::unique_ptr<ZipStream::Part>& part);

    OutsideFile m_file;
    qint64 m_size = 0;
    qint64 m_directoryOffset = 0;
    ZipLimits m_limits;
    qint64 m_inflated = 0; // by every part read so far, whole or in part
    qint64 m_inflatedWhole = 0; // by the parts read whole
    std::vector<Entry> m_entries;
    QHash<QString, size_t> m_byName; // a collection may hold a picture per entry
};

} // namespace panelry
