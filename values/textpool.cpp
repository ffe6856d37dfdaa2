// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/textpool.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace panelry {

TextPool::TextPool(qsizetype blockChars)
    : m_blockChars(blockChars)
    // Each text decoded on its own, as fromUtf8 decodes it.
    , m_utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
}

char16_t* TextPool::room(qsizetype chars)
{
    if (chars + 1 > m_blockChars / 4)
        return nullptr;
    if (m_block.isNull() || m_used + chars + 1 > m_block.size()) {
        // The pieces handed out keep the old block alive as long as they need it.
        if (!m_block.isNull())
            m_filled.push_back(std::move(m_block));
        if (m_spare.empty()) {
            m_block = QString(m_blockChars, Qt::Uninitialized);
        } else {
            m_block = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // Taken while the block is ours alone: data() on a shared block would copy it.
        m_base = reinterpret_cast<char16_t*>(m_block.data());
        m_used = 0;
    }
    return m_base + m_used;
}

void TextPool::restart()
{
    if (!m_block.isNull())
        m_filled.push_back(std::move(m_block));
    m_block = QString();
    m_base = nullptr;
    m_used = 0;
    for (QString& block : m_filled) {
        if (block.isDetached())
            m_spare.push_back(std::move(block));
    }
    m_filled.clear();
}

QString TextPool::piece(char16_t* begin, qsizetype chars)
{
    begin[chars] = u'\0'; // utf16() hands out the pointer as it is
    m_used += chars + 1;
    QString::DataPointer shared(m_block.data_ptr()); // one more reference to the block
    shared.ptr = begin;
    shared.size = chars;
    return QString(std::move(shared));
}

namespace {

// Widens ASCII bytes into `out`; stops at the first byte that is not ASCII and
// returns whether there was none. Sixteen bytes at a time where SSE2 is there
// (every x86-64), as titles run to forty characters and more.
bool widenAscii(const char* in, qsizetype n, char16_t* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(chunk) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80)
            return false;
        out[i] = c;
    }
    return true;
}

} // namespace

QString TextPool::fromUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString::fromUtf8(bytes);
    // Decoding never makes more UTF-16 units than there are bytes.
    char16_t* begin = room(bytes.size());
    if (!begin)
        return QString::fromUtf8(bytes);
    // Most stored text is ASCII, whose codes stand as they are: widening them
    // takes a fraction of what the general decoder spends on a short text.
    if (widenAscii(bytes.data(), bytes.size(), begin))
        return piece(begin, bytes.size());
    QChar* end = m_utf8.appendToBuffer(reinterpret_cast<QChar*>(begin), bytes);
    return piece(begin, reinterpret_cast<char16_t*>(end) - begin);
}

QString TextPool::copy(QStringView text)
{
    if (text.isEmpty())
        return text.toString();
    char16_t* begin = room(text.size());
    if (!begin)
        return text.toString();
    std::memcpy(begin, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return piece(begin, text.size());
}

} // namespace panelry
