#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs clang-tidy with the repository's .clang-tidy over the product files of a
# build (its compile_commands.json) and fails on any finding.
#   check-tidy.sh [build dir]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
[ -f "$build/compile_commands.json" ] || { echo "no compile_commands.json in $build" >&2; exit 1; }
command -v run-clang-tidy >/dev/null || { echo "run-clang-tidy is not installed (clang-tidy)" >&2; exit 1; }
folders=$(bash "$root/scripts/product-files.sh" "$root" | cut -d/ -f1 | sort -u | paste -sd'|')
out=$(run-clang-tidy -quiet -p "$build" -j "$(nproc)" "^$root/($folders)/.*\.cpp$" 2>&1)
rc=$?
findings=$(grep -E ': (warning|error): ' <<<"$out" | sed 's/\x1b\[[0-9;]*m//g' | sort -u)
if [ -n "$findings" ] || [ $rc -ne 0 ]; then
    echo "$findings" >&2
    [ -n "$findings" ] || echo "$out" | tail -20 >&2
    echo "clang-tidy found $(grep -c . <<<"$findings") things (above)." >&2
    exit 1
fi
echo "clang-tidy: no findings."
