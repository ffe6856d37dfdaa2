// SPDX-License-Identifier: GPL-3.0-or-later
// Many short texts kept in a few large blocks. Each text handed out is an
// ordinary QString that shares its block (counted like any shared QString), so
// hundreds of thousands of them cost a handful of allocations to make and to
// free, instead of one each.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace panelry {

class TextPool {
public:
    explicit TextPool(qsizetype blockChars = qsizetype(1) << 20);

    // What QString::fromUtf8(bytes) gives, kept in the pool.
    QString fromUtf8(QByteArrayView bytes);
    QString copy(QStringView text);

private:
    // Room for `chars` characters and a closing NUL at the end of the current
    // block, or null when the text would not fit a block of its own.
    char16_t* room(qsizetype chars);
    QString piece(char16_t* begin, qsizetype chars);

    qsizetype m_blockChars;
    QString m_block;
    char16_t* m_base = nullptr;
    qsizetype m_used = 0;
    QStringDecoder m_utf8;
};

} // namespace panelry
