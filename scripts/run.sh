#!/usr/bin/env bash
# Starts the built program, or explains in one line why it cannot be shown.
#   run.sh --check-display   only the check: exit status 1 (after the line) when there is no display
#   run.sh <binary>          the check, then the program
set -euo pipefail

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "kinlark: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
    exit 1
fi
if [ "$1" = "--check-display" ]; then
    exit 0
fi
exec "$1"
