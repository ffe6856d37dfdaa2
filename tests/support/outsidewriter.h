// SPDX-License-Identifier: GPL-3.0-or-later
// Another program at an open catalogue through the sqlite3 C API (the
// panelry_outsidewriter program): a writer retrying as fast as it can, one
// BEGIN IMMEDIATE, or a read.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace panelry::test {

inline QString outsideWriterProgram()
{
    return QStringLiteral(PANELRY_OUTSIDE_WRITER);
}

// Writes `sql` in a tight loop from the moment it is started until stop().
class OutsideWriter {
public:
    struct Counts {
        long attempts = -1, commits = -1, busy = -1, other = -1;
    };

    OutsideWriter(const QString& path, const QString& sql)
    {
        m_process.start(outsideWriterProgram(), { path, QStringLiteral("loop"), sql });
        while (!m_said.contains(QLatin1String("ready")) && m_process.waitForReadyRead(10000))
            m_said += QString::fromUtf8(m_process.readAllStandardOutput());
    }
    ~OutsideWriter() { (void)stop(); }
    OutsideWriter(const OutsideWriter&) = delete;
    OutsideWriter& operator=(const OutsideWriter&) = delete;

    bool running() const { return m_said.contains(QLatin1String("ready")); }
    QString said() const { return m_said; }

    Counts stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(30000))
                m_process.kill();
            m_said += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        Counts counts;
        static const QRegularExpression line(
            QStringLiteral("attempts=(\\d+) commits=(\\d+) busy=(\\d+) other=(\\d+)"));
        if (const QRegularExpressionMatch m = line.match(m_said); m.hasMatch())
            counts = { m.captured(1).toLong(), m.captured(2).toLong(), m.captured(3).toLong(), m.captured(4).toLong() };
        return counts;
    }

private:
    QProcess m_process;
    QString m_said;
};

struct OutsideBegin {
    int rc = -1;    // SQLite's result code; 5 (SQLITE_BUSY) when refused
    int ms = -1;    // how long the answer took
};

inline OutsideBegin outsideBeginImmediate(const QString& path)
{
    QProcess p;
    p.start(outsideWriterProgram(), { path, QStringLiteral("begin") });
    p.waitForFinished(30000);
    static const QRegularExpression line(QStringLiteral("rc=(\\d+) ms=(\\d+)"));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? OutsideBegin { m.captured(1).toInt(), m.captured(2).toInt() } : OutsideBegin {};
}

// The first column of the first row `sql` gives, read by another program.
inline QString outsideRead(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(outsideWriterProgram(), { path, QStringLiteral("read"), sql });
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return out.startsWith(QLatin1String("value=")) ? out.mid(6) : QStringLiteral("(%1)").arg(out);
}

} // namespace panelry::test
