// SPDX-License-Identifier: GPL-3.0-or-later
#include "importers/zipreader.h"

#include "files/faultadvice.h"
#include "importers/importcommand.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <limits>
#include <sys/statvfs.h>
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

// Zip headers are little-endian and their fields lie at odd offsets, which qFromLittleEndian reads
// on a machine of either byte order. No bounds are checked here or in u32: the caller makes sure
// first that the field lies within `b`.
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

// What an unprivileged user may still write on the disk holding `folder`; when
// the system cannot tell, no bound.
qint64 freeBytes(const QString& folder)
{
    struct statvfs disk { };
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return std::numeric_limits<qint64>::max();
    // f_bavail counts blocks of f_frsize bytes, so the product takes that unit and not f_bsize.
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

// Rounded down to whole megabytes, but at least 1, so that a message does not speak of 0 MB:
// 3,500,000 bytes give "3", 500,000 give "1".
QString megabytes(qint64 bytes)
{
    return QString::number(std::max<qint64>(1, bytes >> 20));
}

} // namespace

bool ZipArchive::looksLikeZip(const QByteArray& start)
{
    // The size comes first because u32 checks no bounds; fewer than four bytes are simply no zip.
    return start.size() >= 4 && u32(start, 0) == LocalSignature;
}

bool ZipArchive::isPlainName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':') // a drive letter
        return false;
    // Whole parts are compared, so "images/../x" is refused while "images/..x.png" passes.
    for (const QStringView part : QStringView(name).split(u'/'))
        if (part == u"." || part == u"..")
            return false;
    return true;
}

// pread takes its own offset and leaves the file's position alone, so parts may be read in turns
// without disturbing one another. It may give fewer bytes than asked, hence the loop; success
// means that all `length` bytes are there.
Status ZipArchive::readAt(qint64 offset, qint64 length, char* out) const
{
    qint64 got = 0;
    while (got < length) {
        const ssize_t n = ::pread(m_file.fd(), out + got, size_t(length - got), off_t(offset + got));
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

Status ZipArchive::readAt(qint64 offset, qint64 length, QByteArray& out) const
{
    out.resize(length);
    return readAt(offset, length, out.data());
}

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;

Status ZipArchive::open(const QString& path, const ZipLimits& limits)
{
    // Everything left from an archive opened before is dropped, the running totals included, so
    // the limits count afresh for each open().
    m_entries.clear();
    m_byName.clear();
    m_inflated = 0;
    m_inflatedWhole = 0;
    m_limits = limits;
    if (Status opened = m_file.open(path); !opened)
        return opened;
    m_size = m_file.info().st_size;
    // The free space is measured once, here; judge() later compares the sum of all unpacked bytes
    // with this figure and does not ask the disk again.
    if (m_limits.roomBytes < 0)
        m_limits.roomBytes = freeBytes(QFileInfo(path).absolutePath());
    // Also keeps the search below within bounds: with at least 22 bytes, the tail has room for one
    // end record.
    if (m_size < EndSize)
        return damaged(QStringLiteral("it is too short to be a collection file"));

    // The end record sits in the last 22 bytes plus a comment of up to 64 KB.
    const qint64 tailLength = std::min<qint64>(m_size, EndSize + MaxCommentSize);
    QByteArray tail;
    if (Status read = readAt(m_size - tailLength, tailLength, tail); !read)
        return read;
    qsizetype end = -1;
    // Searched from the back, since the record is the archive's last. The signature's four bytes
    // may also turn up by chance in a comment or in packed data, so the comment length at offset
    // 20 must fit in what follows. In a file of 1000 bytes without a comment the record is found
    // at 978, as 978 + 22 + 0 = 1000.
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
    // All bits set in one of these fields is the format's sign that the real value stands in a
    // ZIP64 record.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return damaged(
            QStringLiteral("it uses the ZIP64 extension for very large archives, which Panelry does not read"));
    if (disk != 0 || directoryDisk != 0 || onDisk != count)
        return damaged(QStringLiteral("it is one part of an archive split over several files"));
    // From a position in the tail to one in the file: with 100,000 bytes the tail is the last
    // 65,557, so a record at 65,535 in it lies at 34,443 + 65,535 = 99,978.
    const qint64 endOffset = m_size - tailLength + end;
    // Widened to 64 bits before adding, as two 32-bit values could wrap around to a small sum and
    // pass.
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
        // The fixed 46 bytes must be there before any field is read; the three variable lengths
        // found in them are checked against the directory's end below.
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
        // A first check with what the directory tells. The local header's own name and extra
        // lengths are not known yet, so begin() checks again with the exact start of the data.
        if (entry.localOffset + LocalSize + entry.compressedSize > m_directoryOffset)
            return damaged(QStringLiteral("its table of contents points outside the file; it is damaged"));
        // The later ones stay in entries(), but find() does not give them. The map holds
        // positions, not pointers, so it stays right while m_entries grows.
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
    // The pointer leads into m_entries and holds until the next open().
    return at == m_byName.constEnd() ? nullptr : &m_entries[*at];
}

// One part being inflated: its bytes are handed on as they come, each block
// judged by the rules of ZipLimits before it is.
struct ZipStream::Part {
    Part(ZipArchive& zip, const ZipArchive::Entry& entry, qint64 dataOffset, qint64 cap)
        : zip(zip)
        , entry(entry)
        , dataOffset(dataOffset)
        , cap(cap)
    {
    }
    ~Part()
    {
        if (inflating)
            inflateEnd(&z);
    }
    // An inflate state points back to its z_stream, so a copy could not go on inflating, and both
    // would free the same state.
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // Up to `maxSize` bytes into `out`; none at the end.
    Status produce(char* out, qint64 maxSize, qint64& got);
    Status judge(qint64 fresh);
    Status tooMuch(const QString& why) const
    {
        return damaged(QStringLiteral("its part %1 unpacks to more than %2: it is damaged or made to fill the disk")
                           .arg(quoted(entry.name), why));
    }

    ZipArchive& zip;
    // A copy, so the caller's entry need not outlive the part; the archive, held by reference,
    // must.
    ZipArchive::Entry entry;
    qint64 dataOffset = 0;
    qint64 cap = -1;
    // Zeroed, which tells zlib to use its own allocator, and leaves avail_in at 0 so that the
    // first produce() fetches input.
    z_stream z {};
    bool inflating = false;
    QByteArray input;
    // `consumed` counts packed bytes fetched from the file, which may be ahead of what inflate has
    // used; `produced` counts unpacked bytes.
    qint64 consumed = 0, produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    bool ended = false;
    bool whole = false; // read whole, not streamed
};

// Called after a block is unpacked but before it is handed on, so a part overshoots a limit by one
// block at most. The block is added to the totals first, and stays counted when it is refused.
Status ZipStream::Part::judge(qint64 fresh)
{
    produced += fresh;
    zip.m_inflated += fresh;
    const ZipLimits& limits = zip.m_limits;
    if (produced > entry.size)
        return tooMuch(QStringLiteral("the %1 bytes its table of contents declares").arg(entry.size));
    if (cap >= 0 && produced > cap)
        return tooMuch(QStringLiteral("%1 MB").arg(megabytes(cap)));
    // With the default limits, a part packed to 1 MB may give 100 MB. One packed to 100 KB would
    // be held to about 10 MB by the ratio alone, but is stopped only past the floor of 16 MB.
    if (produced > limits.ratioFloorBytes && produced > limits.maxRatio * std::max<qint64>(1, entry.compressedSize))
        return tooMuch(QStringLiteral("%1 times its packed size, which no real collection does").arg(limits.maxRatio));
    // Parts read whole are the pictures: many listings of one part, each small
    // enough, come to far more than the archive could hold.
    if (whole)
        zip.m_inflatedWhole += fresh;
    // For example, a picture of 50 KB listed 3000 times in an archive of 1 MB comes to some 146
    // MB, above the 100 MB allowed, though no single part breaks a rule.
    if (whole && zip.m_inflatedWhole > limits.ratioFloorBytes && zip.m_inflatedWhole > limits.maxRatio * zip.m_size)
        return tooMuch(QStringLiteral("what %1 times the whole archive's size would give, which no real collection "
                                      "does")
                           .arg(limits.maxRatio));
    // A real collection too large for the disk: the disk is full, not the file damaged.
    if (zip.m_inflated > limits.roomBytes) {
        QString advice = faultAdvice(Status::fromErrno(ENOSPC));
        if (advice.endsWith(u'.'))
            advice.chop(1); // the message's own full stop follows
        Status full
            = damaged(QStringLiteral("its part %1 unpacks to more than the %2 MB free on the disk that takes it. %3")
                          .arg(quoted(entry.name), megabytes(limits.roomBytes), advice));
        // The text is kept, but the error number now says that the disk is full, so a caller can
        // tell this from a damaged file.
        full.sysErrno = ENOSPC;
        return full;
    }
    return Status::success();
}

Status ZipStream::Part::produce(char* out, qint64 maxSize, qint64& got)
{
    got = 0;
    // zlib counts in uInt; without this bound the casts below could cut a larger size short.
    maxSize = std::min<qint64>(maxSize, std::numeric_limits<uInt>::max());
    // Inflate may take a whole chunk of input and give no output yet. As 0 bytes mean the end to
    // the callers, the loop goes on until there is output, the end or a failure.
    while (got == 0 && !ended) {
        if (entry.method == 0) {
            // A stored part of 100,000 bytes, read 65,536 at a time, gives 65,536 and then 34,464,
            // and has ended.
            const qint64 length = std::min(maxSize, entry.compressedSize - consumed);
            if (Status read = zip.readAt(dataOffset + consumed, length, out); !read)
                return read;
            consumed += length;
            got = length;
            ended = consumed == entry.compressedSize;
        } else {
            // Refilled only once inflate has used all it had, since reading into `input`
            // overwrites the bytes next_in points to.
            if (z.avail_in == 0 && consumed < entry.compressedSize) {
                const qint64 length = std::min(ChunkBytes, entry.compressedSize - consumed);
                if (Status read = zip.readAt(dataOffset + consumed, length, input); !read)
                    return read;
                consumed += length;
                z.next_in = reinterpret_cast<Bytef*>(input.data());
                z.avail_in = uInt(length);
            }
            // With all input taken, inflate may still hold output to hand on.
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = uInt(maxSize);
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return damaged(QStringLiteral("its part %1 is damaged").arg(quoted(entry.name)));
            got = maxSize - z.avail_out;
            ended = result == Z_STREAM_END;
            if (result == Z_BUF_ERROR && got == 0) // no input left, and no output to come
                return damaged(QStringLiteral("its part %1 is cut short").arg(quoted(entry.name)));
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out), uInt(got));
        // The rules stop the inflating itself: a few kilobytes that claim to be
        // small may unpack to gigabytes.
        if (Status fine = judge(got); !fine)
            return fine;
    }
    // The checksum is known only at the end, when earlier blocks have already been handed on. A
    // reader of a stream must therefore hold its result back until the end is reached or finish()
    // succeeds.
    if (ended && crc != entry.crc)
        return damaged(QStringLiteral("its part %1 is damaged (its checksum does not match)").arg(quoted(entry.name)));
    return Status::success();
}

Status ZipArchive::begin(const Entry& entry, qint64 cap, std::unique_ptr<ZipStream::Part>& part)
{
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
    // The name and extra lengths come from the local header, as its extra field may differ in
    // length from the directory's. A part at offset 0 with a name of 11 bytes and an extra field
    // of 28 has its data at 30 + 11 + 28 = 69.
    const qint64 dataOffset = entry.localOffset + LocalSize + u16(local, 26) + u16(local, 28);
    if (dataOffset + entry.compressedSize > m_directoryOffset)
        return damaged(QStringLiteral("its part %1 is damaged").arg(quoted(entry.name)));
    part = std::make_unique<ZipStream::Part>(*this, entry, dataOffset, cap);
    if (entry.method == Z_DEFLATED) {
        // Negative window bits mean raw deflate data, which is how zip stores it, without zlib's
        // header and trailer.
        if (inflateInit2(&part->z, -MAX_WBITS) != Z_OK)
            return damaged(QStringLiteral("its part %1 could not be unpacked").arg(quoted(entry.name)));
        // Set only after inflateInit2 succeeded, so the destructor does not end a state that was
        // not set up.
        part->inflating = true;
    } else if (entry.compressedSize == 0) {
        // An empty stored part is over before produce() would run, so its checksum is compared
        // here, against the starting value.
        part->ended = true;
        if (entry.crc != part->crc)
            return damaged(
                QStringLiteral("its part %1 is damaged (its checksum does not match)").arg(quoted(entry.name)));
    }
    return Status::success();
}

Status ZipArchive::read(const Entry& entry, QByteArray& out, qint64 cap)
{
    out.clear();
    std::unique_ptr<ZipStream::Part> part;
    if (Status begun = begin(entry, cap, part); !begun)
        return begun;
    // Set before the first block, so that judge() counts all of the part towards the sum of parts
    // read whole.
    part->whole = true;
    QByteArray block(ChunkBytes, Qt::Uninitialized);
    while (!part->ended) {
        qint64 got = 0;
        if (Status produced = part->produce(block.data(), block.size(), got); !produced) {
            out.clear();
            return produced;
        }
        out.append(block.constData(), got);
    }
    return Status::success();
}

std::unique_ptr<ZipStream> ZipArchive::stream(const Entry& entry, Status& status)
{
    std::unique_ptr<ZipStream::Part> part;
    status = begin(entry, -1, part);
    if (!status)
        return nullptr;
    // Plain new, because the constructor is private: this class is a friend, std::make_unique is
    // not.
    auto device = std::unique_ptr<ZipStream>(new ZipStream(std::move(part)));
    device->open(QIODevice::ReadOnly);
    return device;
}

ZipStream::ZipStream(std::unique_ptr<Part> part)
    : m_part(std::move(part))
{
}

// Defaulted here and not in the header, since deleting a Part needs its full definition.
ZipStream::~ZipStream() = default;

qint64 ZipStream::bytesAvailable() const
{
    // How much is still to come is not known, so a nominal chunk is added to what QIODevice has
    // buffered. Without it atEnd() would be true whenever the buffer is empty, and a reader could
    // stop half way.
    return QIODevice::bytesAvailable() + (m_part->ended || !m_failure ? 0 : ChunkBytes);
}

qint64 ZipStream::readData(char* data, qint64 maxSize)
{
    // A failure is final: later reads fail too and leave the part alone, so failure() keeps the
    // first reason.
    if (!m_failure)
        return -1;
    if (maxSize <= 0 || m_part->ended)
        return 0;
    qint64 got = 0;
    if (Status produced = m_part->produce(data, maxSize, got); !produced) {
        m_failure = produced;
        setErrorString(produced.osText);
        return -1;
    }
    return got;
}

Status ZipStream::finish()
{
    char rest[4096];
    // Goes through read(), which first empties QIODevice's buffer and then calls readData(). The
    // bytes are thrown away; what counts is that produce() reaches the end and compares the
    // checksum there.
    while (m_failure && !m_part->ended)
        if (read(rest, sizeof rest) < 0)
            break;
    return m_failure;
}

} // namespace panelry
