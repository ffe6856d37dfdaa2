// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/textpool.h"

#include <cstring>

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
        m_block = QString(m_blockChars, Qt::Uninitialized);
        // Taken while the block is ours alone: data() on a shared block would copy it.
        m_base = reinterpret_cast<char16_t*>(m_block.data());
        m_used = 0;
    }
    return m_base + m_used;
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

QString TextPool::fromUtf8(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString::fromUtf8(bytes);
    // Decoding never makes more UTF-16 units than there are bytes.
    char16_t* begin = room(bytes.size());
    if (!begin)
        return QString::fromUtf8(bytes);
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
