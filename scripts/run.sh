#!/usr/bin/env bash
# Runs velmar from a build folder: a window where a display exists, a few seconds headless otherwise.
# The engine's log is in HOME/Library/Logs/velmar.log (add --verbose to see it on standard error).
set -euo pipefail
build=${1:-build}; shift || true
home="$build/home"
mkdir -p "$home"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/velmar" --home "$home" --bundle "$build/bundle" "$@"
else
  echo "No display found: running headless for 90 frames, through loading to the title (frames in $home/frames, the log in $home/Library/Logs/velmar.log)."
  exec "$build/velmar" --home "$home" --bundle "$build/bundle" --headless --frames 90 --dump "$home/frames" "$@"
fi
