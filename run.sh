#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Panelry and starts it in build/work, which holds the example collection.
# Without a display it runs on a virtual one and saves a screenshot instead.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

packages=("${PANELRY_BUILD_PACKAGES[@]}")
[ -z "${DISPLAY:-}" ] && packages+=("${PANELRY_RUN_PACKAGES[@]}")
panelry_ensure_packages "${packages[@]}" || exit 1
# Only the program and the example: build/ is shared with ./test.sh, so no option
# is switched off here that the tests would then miss.
cmake -S . -B build -G Ninja >/dev/null || { echo "Configuring failed" >&2; exit 1; }
cmake --build build --target panelry example_collection || { echo "Building failed" >&2; exit 1; }

work=$PWD/build/work
mkdir -p "$work"
[ -f build/Example.pnl ] && [ ! -f "$work/Example.pnl" ] && cp build/Example.pnl "$work/"
program=$PWD/build/app/panelry

if [ -n "${DISPLAY:-}" ]; then
    cd "$work" && exec "$program"
fi

shot=$PWD/build/screenshot.png
rm -f "$shot"
# The program runs as its own process (exec), so that the kill below reaches it
# before the virtual display goes away. One that has already ended by the time of
# the screenshot failed to start: say so instead of saving an empty screen.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    (cd "$1" && exec "$2") & pid=$!
    sleep 9
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid; echo "Panelry ended before the screenshot (exit code $?)." >&2; exit 1
    fi
    import -window root "$3" 2>/dev/null || xwd -root -silent | convert xwd:- "$3"
    kill $pid 2>/dev/null; wait $pid 2>/dev/null; true
' _ "$work" "$program" "$shot" || exit 1
if [ -f "$shot" ]; then
    echo "No display: Panelry ran on a virtual display. Screenshot: $shot"
else
    echo "No display, and the screenshot could not be taken." >&2
    exit 1
fi
