#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Panelry and runs every test, without a display and without input.
set -uo pipefail
cd "$(dirname "$0")"
. scripts/setup.sh

panelry_ensure_packages "${PANELRY_BUILD_PACKAGES[@]}" || exit 1
panelry_build build || exit 1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
