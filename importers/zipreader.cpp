// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/zipreader.h"

#include "importers/importcommand.h"

#include <QtEndian>
#include <cerrno>
#include <unistd.h>
#include <zlib.h>

// With the sanitizers' checks inlined, GCC takes the empty QByteArray's one-byte
// buffer for every header read below and warns that the reads pass its end;
// each read follows a check of the header's size.
#pragma GCC diagnostic ignored "-Warray-bounds"

namespace panelry {

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 LocalSignature = 0x04034b50;
constexpr int EndSize = 22;
constexpr int CentralSize = 46;
constexpr int LocalSize = 30;
constexpr int MaxCommentSize = 0xFFFF;
constexpr qint64 ChunkBytes = qint64(64) * 1024;

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

Status damaged(const QString& why)
{
    return unreadableFile(why);
}

} // namespace

bool ZipArchive::looksLikeZip(const QByteArray& start)
{
    return start.size() >= 4 && u32(start, 0) == LocalSignature;
}

bool ZipArchive::isPlainName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':') // a drive letter
        return false;
    for (const QStringView part : QStringView(name).split(u'/'))
        if (part == u"." || part == u"..")
            return false;
    return true;
}

Status ZipArchive::readAt(qint64 offset, qint64 length, QByteArray& out) const
{
    out.resize(length);
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(m_file.fd(), out.data() + got, size_t(length - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Status::fromErrno(errno);
        if (n == 0)
            return damaged(
                QStringLiteral("the file ends before its contents do; it is damaged or was not copied whole"));
        got += n;
    }
    return Status::success();
}

Status ZipArchive::open(const QString& path, const ZipLimits& limits)
{
    m_entries.clear();
    m_byName.clear();
    m_inflated = 0;
    m_limits = limits;
    if (Status opened = m_file.open(path); !opened)
        return opened;
    m_size = m_file.info().st_size;
    if (m_size < EndSize)
        return damaged(QStringLiteral("it is too short to be a collection file"));

    // The end record sits in the last 22 bytes plus a comment of up to 64 KB.
    const qint64 tailLength = std::min<qint64>(m_size, EndSize + MaxCommentSize);
    QByteArray tail;
    if (Status read = readAt(m_size - tailLength, tailLength, tail); !read)
        return read;
    qsizetype end = -1;
    for (qsizetype at = tail.size() - EndSize; at >= 0; --at)
        if (u32(tail, at) == EndSignature && at + EndSize + u16(tail, at + 20) <= tail.size()) {
            end = at;
            break;
        }
    if (end < 0)
        return damaged(QStringLiteral("it is no zip archive, or its table of contents is missing (a file cut short)"));
    const quint16 disk = u16(tail, end + 4), directoryDisk = u16(tail, end + 6);
    const quint16 onDisk = u16(tail, end + 8), count = u16(tail, end + 10);
    const quint32 directorySize = u32(tail, end + 12), directoryOffset = u32(tail, end + 16);
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return damaged(
            QStringLiteral("it uses the ZIP64 extension for very large archives, which Panelry does not read"));
    if (disk != 0 || directoryDisk != 0 || onDisk != count)
        return damaged(QStringLiteral("it is one part of an archive split over several files"));
    const qint64 endOffset = m_size - tailLength + end;
    if (qint64(directoryOffset) + directorySize > endOffset)
        return damaged(QStringLiteral("its table of contents points outside the file; it is damaged"));
    if (count > m_limits.maxEntries)
        return damaged(
            QStringLiteral("it holds %1 parts, more than the %2 Panelry reads").arg(count).arg(m_limits.maxEntries));

    QByteArray directory;
    if (Status read = readAt(directoryOffset, directorySize, directory); !read)
        return read;
    m_directoryOffset = directoryOffset;
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + CentralSize > directory.size() || u32(directory, at) != CentralSignature)
            return damaged(QStringLiteral("its table of contents is damaged"));
        Entry entry;
        entry.flags = u16(directory, at + 8);
        entry.method = u16(directory, at + 10);
        entry.crc = u32(directory, at + 16);
        entry.compressedSize = u32(directory, at + 20);
        entry.size = u32(directory, at + 24);
        const quint16 nameLength = u16(directory, at + 28);
        const quint16 extraLength = u16(directory, at + 30), commentLength = u16(directory, at + 32);
        entry.localOffset = u32(directory, at + 42);
        const qsizetype next = at + CentralSize + nameLength + extraLength + commentLength;
        if (next > directory.size())
            return damaged(QStringLiteral("its table of contents is damaged"));
        const QByteArray name = directory.mid(at + CentralSize, nameLength);
        // Bit 11: the name is UTF-8; otherwise an old code page, read as Latin-1.
        entry.name = (entry.flags & 0x800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        if (entry.localOffset + LocalSize + entry.compressedSize > m_directoryOffset)
            return damaged(QStringLiteral("its table of contents points outside the file; it is damaged"));
        if (!m_byName.contains(entry.name)) // of two parts of one name, the first
            m_byName.insert(entry.name, m_entries.size());
        m_entries.push_back(std::move(entry));
        at = next;
    }
    return Status::success();
}

const ZipArchive::Entry* ZipArchive::find(const QString& name) const
{
    const auto at = m_byName.constFind(name);
    return at == m_byName.constEnd() ? nullptr : &m_entries[*at];
}

Status ZipArchive::read(const Entry& entry, QByteArray& out)
{
    out.clear();
    if (entry.encrypted())
        return damaged(QStringLiteral("its part %1 is encrypted").arg(quoted(entry.name)));
    if (entry.method != 0 && entry.method != Z_DEFLATED)
        return damaged(QStringLiteral("its part %1 is compressed in a way Panelry does not read (method %2)")
                           .arg(quoted(entry.name))
                           .arg(entry.method));
    QByteArray local;
    if (Status read = readAt(entry.localOffset, LocalSize, local); !read)
        return read;
    if (u32(local, 0) != LocalSignature)
        return damaged(QStringLiteral("its part %1 is damaged").arg(quoted(entry.name)));
    const qint64 dataOffset = entry.localOffset + LocalSize + u16(local, 26) + u16(local, 28);
    if (dataOffset + entry.compressedSize > m_directoryOffset)
        return damaged(QStringLiteral("its part %1 is damaged").arg(quoted(entry.name)));

    const qint64 cap = std::min(m_limits.maxEntryBytes, m_limits.maxTotalBytes - m_inflated);
    const auto overCap = [&] {
        out.clear();
        return damaged(QStringLiteral("its part %1 unpacks to more than %2 MB: it is damaged or made to fill the disk")
                           .arg(quoted(entry.name))
                           .arg(cap >> 20));
    };
    if (entry.method == 0) {
        if (entry.compressedSize > cap)
            return overCap();
        if (Status read = readAt(dataOffset, entry.compressedSize, out); !read)
            return read;
    } else {
        z_stream z {};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return damaged(QStringLiteral("its part %1 could not be unpacked").arg(quoted(entry.name)));
        struct End {
            z_stream& z;
            ~End() { inflateEnd(&z); }
        } end { z };
        QByteArray input;
        char output[ChunkBytes];
        qint64 consumed = 0;
        for (;;) {
            if (z.avail_in == 0 && consumed < entry.compressedSize) {
                const qint64 length = std::min(ChunkBytes, entry.compressedSize - consumed);
                if (Status read = readAt(dataOffset + consumed, length, input); !read)
                    return read;
                consumed += length;
                z.next_in = reinterpret_cast<Bytef*>(input.data());
                z.avail_in = uInt(length);
            }
            // With all input taken, inflate may still hold output to hand on.
            z.next_out = reinterpret_cast<Bytef*>(output);
            z.avail_out = uInt(ChunkBytes);
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                out.clear();
                return damaged(QStringLiteral("its part %1 is damaged").arg(quoted(entry.name)));
            }
            const qint64 produced = ChunkBytes - z.avail_out;
            // The cap stops the inflating itself: a few kilobytes that claim to be
            // small may unpack to gigabytes.
            if (out.size() + produced > cap)
                return overCap();
            out.append(output, produced);
            if (result == Z_STREAM_END)
                break;
            if (result == Z_BUF_ERROR) { // no input left, and no output to come
                out.clear();
                return damaged(QStringLiteral("its part %1 is cut short").arg(quoted(entry.name)));
            }
        }
    }
    if (crc32(0, reinterpret_cast<const Bytef*>(out.constData()), uInt(out.size())) != entry.crc) {
        out.clear();
        return damaged(QStringLiteral("its part %1 is damaged (its checksum does not match)").arg(quoted(entry.name)));
    }
    m_inflated += out.size();
    return Status::success();
}

} // namespace panelry
