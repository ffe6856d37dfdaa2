// SPDX-License-Identifier: GPL-3.0-or-later
// A profile file of the classic desktop kind: "[section]" lines, each followed by
// "key=value" lines. Section and key names match without regard to case; the
// first of duplicate names wins. Every line we do not change (comments, blank
// lines, lines we cannot read, other programs' entries) is written back byte for
// byte, so the file survives a round trip through us.
#pragma once

#include "values/status.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace panelry {

class Profile {
public:
    // Reads `path`; a missing file gives an empty profile and success. A file
    // bigger than MaxProfileBytes, or one that is no regular file, gives an empty
    // profile and the reason: nothing of it is read.
    static Profile load(const QString& path, Status* status = nullptr);
    static constexpr qint64 MaxProfileBytes = 1024 * 1024;
    static Profile fromBytes(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback) const;
    // Fails (and changes nothing) for a value with a line break, which would
    // become a line of its own.
    Status setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Writes the whole profile to `path`, replacing the file only once it is written.
    Status save(const QString& path) const;

private:
    struct Line {
        QByteArray raw; // without its line end
        QByteArray end; // "\n", "\r\n", or empty for a last line without one
    };
    void append(int at, const QByteArray& raw);
    int findSection(const QString& section) const; // index of its header line, -1 if none
    int findKey(int sectionLine, const QString& key) const; // -1 if none
    int sectionEnd(int sectionLine) const; // one past its last entry line

    std::vector<Line> m_lines;
    QByteArray m_lineEnd = "\n"; // for new lines: the file's first line end
};

// One-shot forms: read one value, or set several and write once.
QString readProfileString(
    const QString& path, const QString& section, const QString& key, const QString& fallback = {});
struct ProfileEntry {
    QString section, key, value;
};
Status writeProfileStrings(const QString& path, const std::vector<ProfileEntry>& entries);

} // namespace panelry
