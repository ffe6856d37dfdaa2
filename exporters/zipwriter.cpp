// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporters/zipwriter.h"

#include "exporters/exportentries.h"

#include <QtEndian>
#include <cerrno>
#include <limits>
#include <unistd.h>
#include <zlib.h>

namespace panelry {

namespace {

// Writes a zip archive front to back, without seeking. create opens the file, each add writes a
// local header and the part's data at the running offset and remembers the part, and finish turns
// the remembered parts into the central directory. Sizes and offsets are held in 32 bits and the
// number of parts in 16, so limits are checked before bytes are written. After a failed write the
// offset may no longer match the file, so the archive has to be given up.
constexpr quint16 NeededVersion = 20;
constexpr quint16 Utf8Names = 0x0800;
constexpr quint16 Stored = 0, Deflated = 8;
constexpr qint64 ZipLimit = std::numeric_limits<quint32>::max();
constexpr size_t MaxParts = 0xFFFF;
// 1 January 2000, 00:00 in MS-DOS form: a fixed stamp keeps two exports of
// the same catalogue byte for byte the same.
constexpr quint16 DosTime = 0, DosDate = (20 << 9) | (1 << 5) | 1;

// Zip numbers are little-endian whatever the machine's own byte order.
void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

Status tooLarge()
{
    return Status::fileSystem(EFBIG, QStringLiteral("the file would be larger than a zip archive can hold (4 GB)"));
}

// Raw deflate (no zlib header), as zip parts hold it.
bool deflateWhole(const QByteArray& in, QByteArray& out)
{
    z_stream z {};
    // The negative window size is what tells zlib to leave out its header and checksum.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the worst case, so a single deflate call with Z_FINISH can complete; the
    // buffer is cut to the real length afterwards. The input must fit zlib's 32-bit counts, which
    // add checks first.
    out.resize(qsizetype(deflateBound(&z, uLong(in.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

} // namespace

void ZipWriter::putPartFields(QByteArray& out, const Part& part)
{
    put16(out, NeededVersion);
    put16(out, Utf8Names);
    put16(out, part.method);
    put16(out, DosTime);
    put16(out, DosDate);
    put32(out, part.crc);
    put32(out, part.compressedSize);
    put32(out, part.size);
    put16(out, quint16(part.name.size()));
}

Status ZipWriter::create(const QString& path)
{
    m_file.setFileName(path);
    // Cleared so that an error number found after a failure is not left over from an earlier call.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fileFailure(m_file);
    return Status::success();
}

Status ZipWriter::write(const QByteArray& bytes)
{
    errno = 0;
    if (m_file.write(bytes) != bytes.size())
        return fileFailure(m_file);
    m_offset += bytes.size();
    return Status::success();
}

Status ZipWriter::add(const QString& name, const QByteArray& bytes, bool deflate)
{
    if (m_parts.size() >= MaxParts || bytes.size() >= ZipLimit)
        return tooLarge();
    Part part;
    part.name = name.toUtf8();
    part.size = quint32(bytes.size());
    part.crc
        = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    // Fits 32 bits because earlier calls refused any part that would have taken the offset to the
    // limit.
    part.offset = quint32(m_offset);
    QByteArray packed;
    // Deflated data is kept only when it is smaller: 1000 bytes that pack to 1005 are stored as
    // they are. Empty parts are stored too.
    if (deflate && !bytes.isEmpty() && deflateWhole(bytes, packed) && packed.size() < bytes.size()) {
        part.method = Deflated;
    } else {
        part.method = Stored;
        packed = bytes;
    }
    part.compressedSize = quint32(packed.size());
    // 30 is the fixed length of a local header. A first part with an 11-byte name and 500 packed
    // bytes puts the next one at offset 541.
    if (m_offset + 30 + part.name.size() + packed.size() >= ZipLimit)
        return tooLarge();

    QByteArray header;
    put32(header, 0x04034b50);
    putPartFields(header, part);
    put16(header, 0); // extra
    header += part.name;
    if (Status status = write(header); !status)
        return status;
    if (Status status = write(packed); !status)
        return status;
    m_parts.push_back(part);
    return Status::success();
}

Status ZipWriter::finish()
{
    QByteArray directory;
    for (const Part& part : m_parts) {
        put32(directory, 0x02014b50);
        put16(directory, (3 << 8) | NeededVersion); // made on Unix
        putPartFields(directory, part);
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        // The upper 16 bits hold the Unix mode, which readers take as such because of the "made on
        // Unix" mark above.
        put32(directory, 0100644u << 16); // a regular file, rw-r--r--
        put32(directory, part.offset);
        directory += part.name;
    }
    // 22 is the length of the end record appended below.
    if (m_offset + directory.size() + 22 >= ZipLimit)
        return tooLarge();
    const quint32 directoryOffset = quint32(m_offset);
    // Taken before the end record joins the same buffer, as the size must cover the directory
    // entries alone.
    const quint32 directorySize = quint32(directory.size());
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, quint16(m_parts.size()));
    put16(directory, quint16(m_parts.size()));
    put32(directory, directorySize);
    put32(directory, directoryOffset);
    put16(directory, 0);
    if (Status status = write(directory); !status)
        return status;
    errno = 0;
    // flush hands Qt's buffer to the system, and only then can fsync bring all of it to the disk.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        return fileFailure(m_file);
    m_file.close();
    return Status::success();
}

} // namespace panelry
