// SPDX-License-Identifier: GPL-3.0-or-later
// The order of no-case text: keys, the browse list and the range lists all sort by
// it, so what the list shows first a report prints first. Letters compare by their
// base letter without regard to case or accents ("éa" < "Éclair" < "Edge" <
// "Ézra"); texts equal that way compare by their accents ("ea" < "éa"); case alone
// never decides ("Edge" and "edge" are equal, and keep their position order).
// Other characters compare by their code against the letters folded to lower
// case, as SQLite's NOCASE folds them: "[\]^_`" sort before A, "{|}~" after Z.
// Trailing blanks are ignored.
#pragma once

#include <QStringView>

namespace panelry {

// <0, 0, >0.
int compareNoCase(QStringView a, QStringView b);
// The same order over UTF-8 bytes, for SQLite's collation; invalid bytes compare
// as the decoder reads them.
int compareNoCaseUtf8(const char* a, int aBytes, const char* b, int bBytes);

// The order as defined, without the shortcuts the two above take for common
// text; they must agree with it on every text.
int compareNoCaseFull(QStringView a, QStringView b);

// The letter a text files under: its first character's base letter, upper-cased
// ("é" gives 'E'); other characters give themselves upper-cased.
char32_t filingLetter(QStringView text);

// The collation's name as SQL writes it; registered on every connection.
inline constexpr auto NoCaseCollation = "panelry_nocase";

} // namespace panelry
