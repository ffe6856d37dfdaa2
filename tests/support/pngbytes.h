// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-made PNG chunks, for the tests that feed the picture loader files which
// say what the test wants them to say.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace panelry::test {

// The CRC-32 that ends each chunk (the zlib polynomial, bit-reversed).
inline quint32 pngCrc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One chunk: length, type, data and the CRC of type and data, big-endian.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(pngCrc32(body), crc.data());
    return length + body + crc;
}

} // namespace panelry::test
