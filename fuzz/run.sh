#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a fuzz target with clang (libFuzzer, ASan, UBSan) and runs it: the
# comma-delimited reader (csvreader, the default) or the reader of other programs'
# delimited text (delimitedrows). Usage: fuzz/run.sh [seconds] [target]   (default 600)
# Findings go to build-fuzz/artifacts/, the growing corpus to build-fuzz/corpus/
# (corpus-<target>/ for the other targets).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-600}
target=${2:-csvreader}
out=${PANELRY_FUZZ_DIR:-$root/build-fuzz}

if ! command -v clang++ >/dev/null; then
    echo "The fuzz target needs clang. Install it with: sudo apt-get install --no-install-recommends clang" >&2
    exit 1
fi
# The comma-delimited reader keeps the names it always had.
corpus=corpus log=fuzz.log
[ "$target" = csvreader ] || corpus=corpus-$target log=fuzz-$target.log
mkdir -p "$out/$corpus" "$out/artifacts"

case $target in
    csvreader)
        sources=(
            "$here/csvreader_fuzz.cpp"
            "$root/exchange/csvreader.cpp" "$root/exchange/csvwriter.cpp" "$root/exchange/codepage1252.cpp"
            "$root/exchange/fileopen.cpp"
            "$root/store/record.cpp" "$root/store/schema.cpp" "$root/values/status.cpp"
            "$root/catalog/catalogrecord.cpp"
        ) ;;
    delimitedrows)
        sources=(
            "$here/delimitedrows_fuzz.cpp"
            "$root/importers/delimitedrows.cpp" "$root/exchange/codepage1252.cpp" "$root/values/status.cpp"
        ) ;;
    *) echo "usage: $0 [seconds] [csvreader|delimitedrows]" >&2; exit 2 ;;
esac
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" $(pkg-config --cflags Qt6Core) "${sources[@]}" $(pkg-config --libs Qt6Core) \
    -o "$out/${target}_fuzz"

cd "$out"
./"${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -dict="$here/csv.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
    "$corpus" "$here/seeds" 2>&1 | tee "$out/$log"
status=${PIPESTATUS[0]}
echo "Log: $out/$log"
exit "$status"
