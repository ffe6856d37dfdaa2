// SPDX-License-Identifier: GPL-3.0-or-later
// A device that hands out its bytes a few at a time, as a slow disk or a pipe
// does, so every way a line end, a quote or a character can straddle two reads is
// met. Shared by the delimited-text tests and their fuzz target.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace panelry::test {

class Trickle : public QIODevice {
public:
    Trickle(QByteArray data, qint64 step)
        : m_data(std::move(data))
        , m_step(step)
    {
        open(ReadOnly | Unbuffered);
    }

protected:
    qint64 readData(char* to, qint64 max) override
    {
        const qint64 n = std::min({ max, m_step, qint64(m_data.size()) - m_pos });
        if (n <= 0)
            return 0;
        std::memcpy(to, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};

} // namespace panelry::test
