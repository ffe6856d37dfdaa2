// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/profile.h"

#include "files/outsidefile.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>

namespace panelry {

namespace {

// Reads and edits settings text as a list of raw lines, with no parsed table beside it. Loading
// splits the bytes into lines, each lookup scans them again for a section header and then for a
// key below it, and setting a value rewrites one line or inserts new ones. Joining the lines gives
// the bytes to save. Writing several values at once runs load, set and save in that order, and
// stops before the save if an earlier step fails.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name of a "[section]" line, or nothing.
std::optional<QString> sectionName(const QByteArray& raw)
{
    const QByteArray line = raw.trimmed();
    if (!line.startsWith('['))
        return std::nullopt;
    // Text after the bracket is ignored, so "[Main] x" still names "Main". A line with no closing
    // bracket is neither a header nor an entry, and so does not end a section.
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return QString::fromUtf8(line.mid(1, close - 1)).trimmed();
}

struct Entry {
    QString key, value;
};

// A "key=value" line, or nothing for comments and anything else.
std::optional<Entry> entryOf(const QByteArray& raw)
{
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.startsWith('['))
        return std::nullopt;
    const qsizetype eq = line.indexOf('=');
    // The line is already trimmed, so a first '=' at 0 means an empty key. Later '=' signs belong
    // to the value: "a=b=c" gives key "a" and value "b=c".
    if (eq <= 0)
        return std::nullopt;
    return Entry { QString::fromUtf8(line.left(eq)).trimmed(), QString::fromUtf8(line.mid(eq + 1)).trimmed() };
}

Status invalidText(const QString& what)
{
    Status s = Status::error(err::FileSystemError);
    s.osText = what;
    return s;
}

Status failureOf(const QFileDevice& file, int errnoValue)
{
    // A file call can fail without setting errno; EIO then stands in for 0, so the failure still
    // carries an error number.
    Status s = Status::fromErrno(errnoValue != 0 ? errnoValue : EIO);
    if (s.osText.isEmpty())
        s.osText = file.errorString();
    return s;
}

} // namespace

Profile Profile::load(const QString& path, Status* status)
{
    const auto tell = [status](Status s) {
        if (status)
            *status = std::move(s);
    };
    QByteArray bytes;
    Status read = readOutsideFile(path, MaxProfileBytes, bytes);
    // A missing file counts as success, which lets writeProfileStrings() start a new one.
    if (read.code == err::FileNotFound) {
        tell(Status::success());
        return {};
    }
    if (!read) {
        tell(std::move(read));
        return {};
    }
    tell(Status::success());
    return fromBytes(bytes);
}

Profile Profile::fromBytes(const QByteArray& bytes)
{
    Profile profile;
    qsizetype start = 0;
    // "a\r\nb" gives "a" with "\r\n", then "b" with an empty end. A final line break adds no empty
    // line after it.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.raw = bytes.mid(start);
            end = bytes.size();
        } else {
            line.raw = bytes.mid(start, end - start);
            line.end = "\n";
            if (line.raw.endsWith('\r')) {
                line.raw.chop(1);
                line.end = "\r\n";
            }
        }
        profile.m_lines.push_back(line);
        start = end + 1;
    }
    for (const Line& line : profile.m_lines)
        if (!line.end.isEmpty()) {
            profile.m_lineEnd = line.end;
            break;
        }
    return profile;
}

void Profile::append(int at, const QByteArray& raw)
{
    // Without this, new text after an unterminated last line would run into it: "a=1" and "b=2"
    // would become "a=1b=2".
    if (at > 0 && m_lines[size_t(at - 1)].end.isEmpty())
        m_lines[size_t(at - 1)].end = m_lineEnd;
    m_lines.insert(m_lines.begin() + at, Line { raw, m_lineEnd });
}

int Profile::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (const auto name = sectionName(m_lines[i].raw); name && sameName(*name, section))
            return int(i);
    return -1;
}

// For "[A]", "x=1", a blank line and "[B]", the header at 0 gives 2, so a new entry lands before
// the blank line. Comment lines count as content, so it lands after them.
int Profile::sectionEnd(int sectionLine) const
{
    int end = sectionLine + 1;
    for (int i = sectionLine + 1; i < int(m_lines.size()); ++i) {
        if (sectionName(m_lines[size_t(i)].raw))
            break;
        if (!m_lines[size_t(i)].raw.trimmed().isEmpty())
            end = i + 1; // blank lines before the next section stay there
    }
    return end;
}

int Profile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < int(m_lines.size()); ++i) {
        const QByteArray& raw = m_lines[size_t(i)].raw;
        // The next header ends the search, or a key of another section would match.
        if (sectionName(raw))
            break;
        if (const auto entry = entryOf(raw); entry && sameName(entry->key, key))
            return i;
    }
    return -1;
}

std::optional<QString> Profile::value(const QString& section, const QString& key) const
{
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return std::nullopt;
    const int keyLine = findKey(sectionLine, key);
    if (keyLine < 0)
        return std::nullopt;
    // findKey() returns only lines that entryOf() can read, so there is a value to take here.
    return entryOf(m_lines[size_t(keyLine)].raw)->value;
}

QString Profile::value(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

Status Profile::setValue(const QString& section, const QString& key, const QString& value)
{
    auto hasLineBreak = [](const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); };
    if (hasLineBreak(value) || hasLineBreak(key) || hasLineBreak(section))
        return invalidText(QStringLiteral("A settings value cannot hold a line break"));
    // Such names would not read back: key "a=b" set to "1" would be read as key "a" with value
    // "b=1".
    if (section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) || key.trimmed().isEmpty())
        return invalidText(QStringLiteral("\"%1\" is not a usable settings name").arg(key));

    int sectionLine = findSection(section);
    if (sectionLine < 0) {
        // One blank line sets a new section apart, unless the file is empty or already ends in
        // one.
        if (!m_lines.empty() && !m_lines.back().raw.trimmed().isEmpty())
            append(int(m_lines.size()), QByteArray());
        append(int(m_lines.size()), '[' + section.toUtf8() + ']');
        sectionLine = int(m_lines.size()) - 1;
    }
    if (const int keyLine = findKey(sectionLine, key); keyLine >= 0) {
        // Keep the key as the file spells it.
        const QByteArray& raw = m_lines[size_t(keyLine)].raw;
        const QByteArray existingKey = raw.left(raw.indexOf('=')).trimmed();
        // Blanks around the key and '=' are dropped, so " Name = x" becomes "Name=y"; the line end
        // stays.
        m_lines[size_t(keyLine)].raw = existingKey + '=' + value.toUtf8();
    } else {
        append(sectionEnd(sectionLine), key.toUtf8() + '=' + value.toUtf8());
    }
    return Status::success();
}

QByteArray Profile::toBytes() const
{
    QByteArray out;
    for (const Line& line : m_lines)
        out += line.raw + line.end;
    return out;
}

Status Profile::save(const QString& path) const
{
    QSaveFile file(path);
    // In a folder we may not create files in, an existing writable file is
    // still written in place.
    file.setDirectWriteFallback(true);
    // Cleared first, so that a number left by an earlier call is not reported as this failure's
    // reason.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failureOf(file, errno);
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size()) {
        // Kept before cancelWriting(), whose own calls may change errno.
        const int e = errno;
        file.cancelWriting();
        return failureOf(file, e);
    }
    errno = 0;
    // QSaveFile puts its temporary file in place only here.
    if (!file.commit())
        return failureOf(file, errno);
    return Status::success();
}

QString readProfileString(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    // The load status is not asked for, so an unreadable file gives the fallback just as a missing
    // key does.
    return Profile::load(path).value(section, key, fallback);
}

Status writeProfileStrings(const QString& path, const std::vector<ProfileEntry>& entries)
{
    Status status;
    Profile profile = Profile::load(path, &status);
    if (!status.ok())
        return status; // never overwrite a file we could not read
    // Entries change only the lines in memory, so one refused entry leaves the whole file as it
    // was, including the entries set before it.
    for (const ProfileEntry& e : entries)
        if (Status s = profile.setValue(e.section, e.key, e.value); !s.ok())
            return s;
    return profile.save(path);
}

} // namespace panelry
