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
#include <vector>

namespace panelry {

// A pool kept from one filling to the next (a list built again) can reuse the
// blocks whose texts are all gone by then: memory freed and taken again costs
// the system a fault and a cleared page for every 4 KiB of it.
class TextPool {
public:
    explicit TextPool(qsizetype blockChars = qsizetype(1) << 20);

    // What QString::fromUtf8(bytes) gives, kept in the pool.
    QString fromUtf8(QByteArrayView bytes);
    QString copy(QStringView text);

    // Starts a new filling. Blocks no text refers to any more are kept for it;
    // the pool lets go of the others, which live on as long as their texts.
    void restart();
    // Gives back the kept blocks this filling did not need.
    void releaseSpare() { m_spare.clear(); }

private:
    // Room for `chars` characters and a closing NUL at the end of the current
    // block, or null when the text would not fit a block of its own.
    char16_t* room(qsizetype chars);
    QString piece(char16_t* begin, qsizetype chars);

    qsizetype m_blockChars;
    QString m_block; // the block being filled
    std::vector<QString> m_filled; // the earlier blocks of this filling
    std::vector<QString> m_spare; // blocks no text refers to, ready for reuse
    char16_t* m_base = nullptr;
    qsizetype m_used = 0;
    QStringDecoder m_utf8;
};

} // namespace panelry
