#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The architecture page names every top folder that builds a library, as `folder/`.
#   architecture.sh <source dir>
set -u
root=$1
page=$root/docs/ARCHITECTURE.md
[ -f "$page" ] || { echo "FAIL: $page is missing"; exit 1; }
missing=()
for list in "$root"/*/CMakeLists.txt; do
    folder=$(basename "$(dirname "$list")")
    grep -Eq '^[[:space:]]*(panelry_library|add_library)\(' "$list" || continue
    grep -Fq "\`$folder/\`" "$page" || missing+=("$folder")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "FAIL: docs/ARCHITECTURE.md does not name these folders: ${missing[*]}"
    exit 1
fi
echo ok
