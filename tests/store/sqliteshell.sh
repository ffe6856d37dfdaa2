#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A catalogue in SQLite's own shell: without the collation extension its keys
# cannot be checked nor its keyed columns written; with it both work, and the
# keys stay in the program's order.
#   sqliteshell.sh <panelry_nocase.so> <catalogue.pnl>
set -u
extension=${1%.so}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
file=$work/catalogue.pnl
cp "$2" "$file" || exit 1
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed"; exit 77; }
# A sanitized build's extension needs its runtime loaded first in the shell.
sanitizers=$(ldd "$1" 2>/dev/null | awk '/lib(a|ub)san/ {print $3}' | paste -sd:)
if [ -n "$sanitizers" ]; then
    export LD_PRELOAD=$sanitizers ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fi
fail() { echo "FAIL: $*"; exit 1; }

without=$(sqlite3 "$file" 'PRAGMA integrity_check;' 2>&1)
[[ $without == *"no such collation sequence: panelry_nocase"* ]] ||
    fail "without the extension the check should miss the collation, said: $without"

shell() { sqlite3 -bail "$file" -cmd ".load $extension" "$@" 2>&1; }
[ "$(shell 'PRAGMA integrity_check;')" = ok ] || fail "the catalogue as written: $(shell 'PRAGMA integrity_check;')"

# Keyed columns written from the shell, a title with trailing blanks and one
# that sorts before A among them; the keys are still whole afterwards.
out=$(shell "UPDATE Catalog SET Title = 'delta   ', TitleKey = '_delta (shell)'
             WHERE position = (SELECT min(position) FROM Catalog WHERE Deleted = 0);
             INSERT INTO Catalog (Title, TitleKey) VALUES ('Delta', '[Delta (shell)');
             PRAGMA integrity_check;") || fail "writing from the shell: $out"
[ "$out" = ok ] || fail "after writing from the shell: $out"

first=$(shell "SELECT TitleKey FROM Catalog WHERE Deleted = 0 ORDER BY TitleKey COLLATE panelry_nocase LIMIT 2;")
[ "$first" = $'[Delta (shell)\n_delta (shell)' ] || fail "the shell's order: $first"
same=$(shell "SELECT count(*) FROM Catalog WHERE Title = 'delta' COLLATE panelry_nocase;")
[ "$same" = 2 ] || fail "'delta   ' and 'Delta' should be equal titles, counted $same"
echo "ok"
