// SPDX-License-Identifier: GPL-3.0-or-later
// Zip archives made by the tests, byte by byte after the format's description,
// so that a test can make one that lies: a size it does not have, a name that
// climbs out of its folder, a table of contents cut off.
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <optional>
#include <vector>
#include <zlib.h>

namespace panelry::test {

struct ZipPart {
    QByteArray name;
    QByteArray data;
    bool deflate = true;
    quint16 flags = 0; // bit 0: encrypted
    std::optional<quint32> claimedSize; // what the headers say it unpacks to
};

inline QByteArray rawDeflate(const QByteArray& data)
{
    z_stream z {};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

inline void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

inline void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

inline QByteArray makeZip(const std::vector<ZipPart>& parts)
{
    QByteArray file, directory;
    for (const ZipPart& part : parts) {
        const QByteArray stored = part.deflate ? rawDeflate(part.data) : part.data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(part.data.constData()), uInt(part.data.size())));
        const quint32 size = part.claimedSize.value_or(quint32(part.data.size()));
        const quint32 offset = quint32(file.size());
        const quint16 method = part.deflate ? 8 : 0;
        const quint16 flags = quint16(part.flags | 0x800); // UTF-8 names
        put32(file, 0x04034b50);
        put16(file, 20);
        put16(file, flags);
        put16(file, method);
        put32(file, 0); // time and date
        put32(file, crc);
        put32(file, quint32(stored.size()));
        put32(file, size);
        put16(file, quint16(part.name.size()));
        put16(file, 0);
        file += part.name + stored;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, method);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(stored.size()));
        put32(directory, size);
        put16(directory, quint16(part.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += part.name;
    }
    const quint32 directoryOffset = quint32(file.size());
    file += directory;
    put32(file, 0x06054b50);
    put16(file, 0);
    put16(file, 0);
    put16(file, quint16(parts.size()));
    put16(file, quint16(parts.size()));
    put32(file, quint32(directory.size()));
    put32(file, directoryOffset);
    put16(file, 0);
    return file;
}

} // namespace panelry::test
