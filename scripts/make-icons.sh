#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon's PNG sizes from resources/desktop/panelry.svg.
# Run it after changing the SVG and commit the PNGs; the build does not need it.
set -euo pipefail
cd "$(dirname "$0")/../resources/desktop"
for size in 16 22 24 32 48 64 128 256; do
    convert -background none -density 300 panelry.svg -resize "${size}x${size}" "png32:panelry-$size.png"
done
echo "Rendered panelry-{16..256}.png in $PWD"
