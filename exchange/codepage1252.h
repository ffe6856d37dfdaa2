// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252, the code page older spreadsheets write comma-delimited files in.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace panelry {

QString fromWindows1252(QByteArrayView bytes);

// Incremental check that a byte sequence is well-formed UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF). Feed it every byte of a line.
class Utf8Check {
public:
    void feed(const char* data, qsizetype size);
    void feed(char byte) { feed(&byte, 1); }
    // True when everything fed so far is valid and no sequence is left open.
    bool valid() const { return !m_bad && m_need == 0; }
    void reset() { *this = Utf8Check(); }

private:
    int m_need = 0; // continuation bytes still expected
    uchar m_low = 0x80; // allowed range of the next continuation byte
    uchar m_high = 0xBF;
    bool m_bad = false;
};

} // namespace panelry
