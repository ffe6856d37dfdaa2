// SPDX-License-Identifier: GPL-3.0-or-later
// The journal the crash driver keeps while it edits a catalogue, and the checker
// reads after every kill. Before each operation the driver writes what it intends
// ("I"), after the operation returned what it did ("D"); each line reaches the
// disk before the driver goes on. An entry is known by the id in its Custom1 field.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace panelry::crash {

// What the file should hold for one entry: no live version, or one with these values.
struct EntryState {
    bool live = false;
    QString title;
    qint64 value = 0; // hundredths
    QString note; // Custom2

    friend bool operator==(const EntryState&, const EntryState&) = default;

    QString describe() const
    {
        return live ? QStringLiteral("live \"%1\" %2 \"%3\"").arg(title).arg(value).arg(note)
                    : QStringLiteral("absent");
    }
};

struct JournalLine {
    bool done = false; // false: the intent written before the operation
    QString id;
    EntryState state;
};

inline QByteArray encodeLine(const JournalLine& line)
{
    QStringList parts { line.done ? QStringLiteral("D") : QStringLiteral("I"), line.id };
    if (line.state.live)
        parts << QStringLiteral("L") << line.state.title << QString::number(line.state.value) << line.state.note;
    else
        parts << QStringLiteral("-");
    return parts.join(u'\t').toUtf8() + '\n';
}

inline std::optional<JournalLine> decodeLine(const QByteArray& raw)
{
    const QStringList parts = QString::fromUtf8(raw).split(u'\t');
    if (parts.size() < 3 || (parts[0] != u"I" && parts[0] != u"D"))
        return std::nullopt;
    JournalLine line;
    line.done = parts[0] == u"D";
    line.id = parts[1];
    if (parts[2] == u"L") {
        if (parts.size() != 6)
            return std::nullopt;
        bool ok = false;
        line.state = { true, parts[3], parts[4].toLongLong(&ok), parts[5] };
        if (!ok)
            return std::nullopt;
    } else if (parts[2] != u"-" || parts.size() != 3) {
        return std::nullopt;
    }
    return line;
}

// Appends lines and forces each to the disk before returning.
class JournalWriter {
public:
    ~JournalWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool open(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    bool write(const JournalLine& line)
    {
        const QByteArray bytes = encodeLine(line);
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(m_fd) == 0;
    }

private:
    int m_fd = -1;
};

struct JournalRead {
    std::vector<JournalLine> lines;
    qint64 completeBytes = 0; // up to the end of the last whole line
    bool malformed = false; // a whole line that does not decode
};

// The whole lines from byte `from` on; a line cut off by the kill is left out.
inline JournalRead readJournal(const QString& path, qint64 from)
{
    JournalRead result;
    result.completeBytes = from;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return result;
    const QByteArray bytes = file.readAll();
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; start = end + 1, end = bytes.indexOf('\n', start)) {
        if (auto line = decodeLine(bytes.mid(start, end - start)))
            result.lines.push_back(*line);
        else
            result.malformed = true;
    }
    result.completeBytes = from + start;
    return result;
}

} // namespace panelry::crash
