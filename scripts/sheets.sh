#!/usr/bin/env bash
# `make sheets`: plays run scripts headless on the virtual clock and lays each run's frames out on
# one contact sheet, every frame labelled with its number.
#
#   scripts/sheets.sh [SCRIPT...]    (default: every tests/scripts/*.txt)
#
# Each script is played from a fresh home as its header lines say (docs/run-scripts.md):
#   # sheet: frames N          the run's --frames
#   # sheet: after OTHER.txt   OTHER (a file beside it) is played first into the same home, as
#                              its own header lines say, and so on down the chain
#   # sheet: with COMMAND      a fake server: COMMAND runs under bash from the repository's root with
#                              SHEET_HOME set to the run's home and VELMAR to the velmar that plays,
#                              velmar starts once it has printed its ready line, and it is stopped
#                              (SIGTERM) when the run ends
#
#   BUILD    the build folder that holds velmar, bundle/ and fake_server (default build)
#   VELMAR   the velmar that plays (default BUILD/velmar); the `with` lines find fake_server
#            beside it
#   EVERY    every Nth frame goes on the sheet (default 10)
#   FULL=1   also keep every frame at full size in BUILD/sheets/<script>/
#   READY_SECONDS  how long a fake server has to print its ready line (default 60)
#
# The sheets are BUILD/sheets/<script>.png. A server that does not start, a run that does not end
# with status 0 or a sheet that cannot be made is named on standard error; the other scripts are
# still played, and the status is then 1. ImageMagick's montage is installed on first use.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build}
export VELMAR=${VELMAR:-$BUILD/velmar}
BUNDLE=$BUILD/bundle
EVERY=${EVERY:-10}
FULL=${FULL:-}
OUT=$BUILD/sheets
# Seconds a fake server has to print its ready line (it makes a fresh test CA first).
READY_SECONDS=${READY_SECONDS:-60}

say() { echo "sheets: $*" >&2; }

case "$EVERY" in
  '' | *[!0-9]* | 0*) say "EVERY must be a whole number from 1 up, not '$EVERY'"; exit 2 ;;
esac

if [ "$#" -gt 0 ]; then
  scripts=("$@")
else
  scripts=(tests/scripts/*.txt)
fi
bad=()
for s in "${scripts[@]}"; do
  [ -f "$s" ] || bad+=("$s")
done
if [ "${#bad[@]}" -gt 0 ]; then
  say "no such script: ${bad[*]}"
  exit 2
fi
for f in "$VELMAR" "$(dirname "$VELMAR")/fake_server"; do
  if [ ! -x "$f" ]; then
    say "$f is missing: make sheets builds it (or: cmake --build $BUILD --target velmar bundle fake_server)"
    exit 2
  fi
done
if [ ! -d "$BUNDLE" ]; then
  say "$BUNDLE is missing: make sheets builds it (or: cmake --build $BUILD --target bundle)"
  exit 2
fi

# ImageMagick, installed on first use only.
if ! dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: imagemagick"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends imagemagick
fi
# The labels' font: one that scripts/setup.sh installs, so that montage needs no font of its own.
FONT=()
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf; do
  if [ -f "$f" ]; then FONT=(-font "$f"); break; fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/velmar-sheets.XXXXXX")
server_pid=""
keep_work=""
finish() {
  if [ -n "$server_pid" ]; then kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$keep_work" ]; then
    say "the failed runs' homes (their logs in HOME/Library/Logs/velmar.log) are kept in $WORK"
  else
    rm -rf "$WORK"
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

# The value of the header line `# sheet: KEY ...` of a script (the first one), or nothing.
header() {
  awk -v key="# sheet: $2 " 'index($0, key) == 1 { print substr($0, length(key) + 1); exit }' "$1"
}

# Starts the fake server of a `with` line for HOME; fails when it does not print its ready line.
start_server() {
  local command=$1 home=$2 log=$3 waited=0
  SHEET_HOME=$home bash -c "exec $command" >"$log.out" 2>"$log.err" &
  server_pid=$!
  until grep -q "ready" "$log.out" 2>/dev/null; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
      server_ended "$4: the fake server did not start: '$command' ended" "$log"
      return 1
    fi
    if [ "$waited" -ge $((READY_SECONDS * 10)) ]; then
      say "$4: the fake server did not start: '$command' printed no ready line within $READY_SECONDS s"
      stop_server
      sed 's/^/    /' "$log.out" "$log.err" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
}

# Reaps the fake server that has ended and says so: WHAT, its status and what it printed (LOG.out,
# LOG.err).
server_ended() {
  local status=0
  wait "$server_pid" || status=$?
  server_pid=""
  say "$1, with status $status:"
  sed 's/^/    /' "$2.out" "$2.err" >&2
}

stop_server() {
  [ -n "$server_pid" ] || return 0
  kill -TERM "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

# Plays SCRIPT into HOME as its header lines say, after the chain it continues; with a DUMP folder
# it writes every DUMP_EVERY-th frame there. CHAIN holds the scripts already on the way, and WHO
# names the sheet's script in messages.
play() {
  local script=$1 home=$2 dump=$3 dump_every=$4 who=$5 chain=$6
  local name frames after with
  name=$(basename "$script")
  frames=$(header "$script" frames)
  after=$(header "$script" after)
  with=$(header "$script" with)
  case "$frames" in
    '' | *[!0-9]* | 0*) say "$who: $script has no '# sheet: frames N' line with a whole number from 1 up"; return 1 ;;
  esac
  if [ -n "$after" ]; then
    local before
    before=$(dirname "$script")/$after
    if [ ! -f "$before" ]; then
      say "$who: $script continues $after, which is not a file beside it"
      return 1
    fi
    case " $chain " in
      *" $before "*) say "$who: the chain of 'after' lines comes back to $before"; return 1 ;;
    esac
    play "$before" "$home" "" 0 "$who" "$chain $script" || return 1
  fi

  local log=$WORK/logs/${name%.txt}
  mkdir -p "$WORK/logs"
  if [ -n "$with" ]; then
    start_server "$with" "$home" "$log.server" "$who" || return 1
  fi
  local args=(--home "$home" --bundle "$BUNDLE" --headless --virtual-clock --script "$script" --frames "$frames")
  if [ -n "$dump" ]; then args+=(--dump "$dump" --dump-every "$dump_every"); fi
  local status=0
  "$VELMAR" "${args[@]}" >"$log.out" 2>"$log.err" || status=$?
  if [ -n "$with" ] && ! kill -0 "$server_pid" 2>/dev/null; then
    server_ended "$who: the fake server of $name ended during the run" "$log.server"
    return 1
  fi
  stop_server
  local what="$name ($frames frames${after:+, after $after}${with:+, with its fake server})"
  if [ "$status" -ne 0 ]; then
    if [ "$name" = "$(basename "$who")" ]; then
      say "$who: the run failed with status $status: $VELMAR ${args[*]}"
    else
      say "$who: the run of $name before it failed with status $status: $VELMAR ${args[*]}"
    fi
    sed 's/^/    /' "$log.err" "$log.out" >&2
    return 1
  fi
  echo "  played $what: $(tail -n 1 "$log.out")"
  sed 's/^/    /' "$log.err"
}

# Lays every EVERY-th frame of FRAMES out on SHEET, each labelled with its frame number.
make_sheet() {
  local frames=$1 sheet=$2 title=$3
  local args=() f n
  for f in "$frames"/frame*.png; do
    [ -e "$f" ] || continue
    n=$(basename "$f" .png)
    n=$((10#${n#frame}))
    [ $((n % EVERY)) -eq 0 ] || continue
    # [WxH] shrinks each frame as it is read, so that long runs fit ImageMagick's memory limits.
    args+=(-label "$n" "${f}[240x240]")
  done
  if [ "${#args[@]}" -eq 0 ]; then
    say "$title: the run wrote no frame for the sheet"
    return 1
  fi
  montage "${FONT[@]}" -pointsize 16 -background '#202020' -fill '#f0f0f0' \
    -title "$title: one frame in $EVERY" -tile 10x -geometry +3+3 "${args[@]}" -depth 8 "$sheet.tmp.png" &&
    mv "$sheet.tmp.png" "$sheet"
}

mkdir -p "$OUT"
failed=()
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  echo "sheets: $script"
  home=$WORK/homes/$name
  rm -rf "$home"
  mkdir -p "$home"
  if [ -n "$FULL" ]; then
    frames=$OUT/$name
    rm -rf "$frames"
    every=1
  else
    frames=$WORK/frames/$name
    every=$EVERY
  fi
  mkdir -p "$frames"
  if ! play "$script" "$home" "$frames" "$every" "$script" ""; then
    failed+=("$script")
    keep_work=1
    continue
  fi
  if ! make_sheet "$frames" "$OUT/$name.png" "$(basename "$script")"; then
    say "$script: the sheet could not be made"
    failed+=("$script")
    continue
  fi
  echo "  sheet: $OUT/$name.png${FULL:+ (every frame in $frames/)}"
  [ -n "$FULL" ] || rm -rf "$frames"
  rm -rf "$home"
done

if [ "${#failed[@]}" -gt 0 ]; then
  say "${#failed[@]} of ${#scripts[@]} scripts failed: ${failed[*]}"
  exit 1
fi
echo "sheets: ${#scripts[@]} sheets in $OUT/"
