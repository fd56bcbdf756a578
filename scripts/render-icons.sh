#!/usr/bin/env bash
# Renders the application icon's PNG sizes for the hicolor theme from the SVG (needs librsvg2-bin).
# Run after changing src/host/linux/kinlark.svg and commit the results.
set -euo pipefail
cd "$(dirname "$0")/../src/host/linux"
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert --width "$size" --height "$size" kinlark.svg --output "icons/kinlark-$size.png"
done
