#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the product's C++ files, one a line: those of every top folder whose
# CMakeLists.txt builds one of the program's libraries, and of app/. Tests,
# benchmarks and fuzzers are not product.
#   product-files.sh [source dir]
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 1
for list in */CMakeLists.txt; do
    folder=${list%/CMakeLists.txt}
    if [ "$folder" = app ] || grep -q '^[[:space:]]*panelry_library(' "$list"; then
        find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \)
    fi
done | sort
