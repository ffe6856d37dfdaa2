#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the product files' format, builds Panelry with warnings as errors, runs
# every test without a display and without input and clang-tidy on the build; then
# builds it again with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
# and runs the whole suite a second time, failing on any sanitizer report.
#   ./test.sh                 both passes
#   ./test.sh --no-sanitize   the plain pass only, for a quick local check
set -uo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

sanitize=1
for arg in "$@"; do
    case $arg in
        --no-sanitize) sanitize=0 ;;
        *) echo "usage: $0 [--no-sanitize]" >&2; exit 2 ;;
    esac
done

panelry_ensure_packages "${PANELRY_BUILD_PACKAGES[@]}" || exit 1
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The habits nothing else enforces: formatting, clang-tidy, warnings as errors.
bash scripts/check-format.sh
formatted=$?
panelry_build build -DPANELRY_TESTS=ON -DPANELRY_WERROR=ON || exit 1
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
plain=$?
bash scripts/check-tidy.sh build
tidy=$?
[ $formatted -eq 0 ] || echo "Product files are not formatted (above)." >&2
[ $tidy -eq 0 ] || echo "clang-tidy has findings (above)." >&2
[ $formatted -eq 0 ] && [ $tidy -eq 0 ] || plain=1
[ "$sanitize" -eq 1 ] || exit $plain

# Every report is also written to a log file, so that one raised in a process
# whose exit code a test does not look at still fails the pass.
logs=$PWD/build-asan/sanitizer-logs
panelry_build build-asan -DPANELRY_SANITIZE=ON -DPANELRY_TESTS=ON -DPANELRY_BENCH=OFF -DPANELRY_WERROR=ON || exit 1
rm -rf "$logs" && mkdir -p "$logs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:log_path=$logs/asan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/ubsan"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
sanitized=$?

reports=$(find "$logs" -type f -size +0 | sort)
if [ -n "$reports" ]; then
    for report in $reports; do
        echo "==== $report"
        cat "$report"
    done
    echo "Sanitizer reports were written (above)." >&2
    sanitized=1
fi

[ $plain -eq 0 ] || echo "The plain test pass failed." >&2
[ $sanitized -eq 0 ] || echo "The sanitizer test pass failed." >&2
[ $plain -eq 0 ] && [ $sanitized -eq 0 ]
