// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/textmatch.h"

#include <vector>

namespace panelry {

std::optional<TextMatch> findText(const QString& text, const QString& sought, bool ignoreCase)
{
    if (!ignoreCase) {
        const qsizetype at = text.indexOf(sought);
        if (at < 0)
            return std::nullopt;
        return TextMatch { at, sought.size() };
    }
    // Upper-cased one character at a time (a surrogate pair is one), remembering
    // where each unit of the upper-case form came from. Upper-casing needs no
    // context, so the pieces together are text.toUpper().
    QString folded;
    folded.reserve(text.size());
    std::vector<qsizetype> from;
    from.reserve(size_t(text.size()) + 1);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString upper = text.mid(i, n).toUpper();
        folded += upper;
        from.insert(from.end(), size_t(upper.size()), i);
        i += n;
    }
    from.push_back(text.size());
    const QString needle = sought.toUpper();
    const qsizetype at = folded.indexOf(needle);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = from[size_t(at)];
    if (needle.isEmpty())
        return TextMatch { start, 0 };
    // The match ends after the whole character its last unit came from.
    size_t end = size_t(at + needle.size());
    while (from[end] == from[end - 1])
        ++end;
    return TextMatch { start, from[end] - start };
}

} // namespace panelry
