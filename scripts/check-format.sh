#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when product files are not as clang-format writes them with
# the repository's .clang-format; `cmake --build build --target format` mends them.
#   check-format.sh [source dir]
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 1
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(bash scripts/product-files.sh "$root")
[ ${#files[@]} -gt 0 ] || { echo "no product files found under $root" >&2; exit 1; }
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted (cmake --build build --target format):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} product files are formatted."
