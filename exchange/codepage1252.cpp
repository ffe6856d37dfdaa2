// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/codepage1252.h"

namespace panelry {

namespace {

// 0x80..0x9F; the five unassigned bytes map to the C1 controls of the same value,
// as browsers decode them.
constexpr char16_t HighControls[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

// Each byte becomes exactly one UTF-16 unit, so the string is sized once and filled in place. Only
// 0x80..0x9F go through the table: 0x80 takes entry 0 and gives U+20AC, while 0xE9 stays U+00E9.
QString fromWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : bytes) {
        // Plain char may be signed; without the cast a byte such as 0x80 could be negative and
        // miss the range test.
        const uchar b = uchar(c);
        *to++ = QChar(b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b));
    }
    return out;
}

// The state lives in the members, so a sequence may be split between two calls. Once m_bad is set,
// further bytes are ignored until reset().
void Utf8Check::feed(const char* data, qsizetype size)
{
    for (qsizetype i = 0; i < size && !m_bad; ++i) {
        const uchar b = uchar(data[i]);
        if (m_need > 0) {
            if (b < m_low || b > m_high) {
                m_bad = true;
                break;
            }
            --m_need;
            // A narrowed range holds for the first continuation byte only: after E0 comes A0..BF,
            // then 80..BF.
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (b < 0x80)
            continue;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0)
                m_low = 0xA0; // no overlong forms
            else if (b == 0xED)
                m_high = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0)
                m_low = 0x90;
            else if (b == 0xF4)
                m_high = 0x8F; // nothing above U+10FFFF
        } else {
            m_bad = true;
        }
    }
}

} // namespace panelry
