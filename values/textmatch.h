// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a text in a shown text, letter case ignored or not. Ignoring case
// compares upper-case forms, which may be longer than the text they come from
// ("ß" becomes "SS"), so a match is mapped back to the characters of the shown
// text it covers: that is what gets selected.
#pragma once

#include <QString>
#include <optional>

namespace panelry {

struct TextMatch {
    qsizetype start = 0; // in UTF-16 units of the text searched
    qsizetype length = 0;
    friend bool operator==(const TextMatch&, const TextMatch&) = default;
};

// The first place of `sought` in `text`; when ignoring case both are compared
// in their upper-case forms.
std::optional<TextMatch> findText(const QString& text, const QString& sought, bool ignoreCase);

} // namespace panelry
