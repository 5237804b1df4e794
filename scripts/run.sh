#!/usr/bin/env bash
# Runs velmar from a build folder: a window where a display exists, a few seconds headless otherwise.
# The engine's log is in HOME/Library/Logs/velmar.log (add --verbose to see it on standard error).
set -euo pipefail
build=${1:-build}; shift || true
home="$build/home"
mkdir -p "$home"

headless() {
  local why=$1
  shift
  echo "$why: running headless for 90 frames, through loading to the title (frames in $home/frames, the log in $home/Library/Logs/velmar.log)."
  exec "$build/velmar" --home "$home" --bundle "$build/bundle" --headless --frames 90 --dump "$home/frames" "$@"
}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless "No display found" "$@"
fi
for arg in "$@"; do
  # The options given choose for themselves.
  case $arg in --headless | --window) exec "$build/velmar" --home "$home" --bundle "$build/bundle" "$@" ;; esac
done
# A display is named: a window there, or headless when no display server answers at it (velmar
# stops before the run and says so). Standard error still reaches the console as it comes.
said=$(mktemp)
trap 'rm -f "$said"' EXIT
status=0
{ "$build/velmar" --home "$home" --bundle "$build/bundle" --window "$@" 2>&1 1>&3 3>&- | tee "$said" >&2; } 3>&1 ||
  status=$?
if [ "$status" -ne 0 ] && grep -q '^velmar: --window needs a display' "$said"; then
  rm -f "$said"
  headless "No display answers" "$@"
fi
exit "$status"
