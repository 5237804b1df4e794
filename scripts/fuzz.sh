#!/usr/bin/env bash
# `make fuzz`: builds every fuzz target with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into its own build folder and runs each one for FUZZ_SECONDS.
#
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   names of the targets to run, separated by spaces (default: all of them)
#   FUZZ_PARALLEL  targets run at the same time (default 1)
#   FUZZ_RSS_MB    memory limit of a target in MiB (default 2048); a larger allocation or
#                  resident size counts as a crash
#   FUZZ_BUILD     build folder (default build-fuzz)
#   FUZZ_TMPDIR    where the targets make their temporary home folders (default /dev/shm when
#                  writable, for speed; else /tmp)
#   JOBS           parallel build jobs
#
# New corpus entries stay in FUZZ_BUILD/corpus/<target>; crash files land in
# FUZZ_BUILD/crashes/<target>; each target's log is FUZZ_BUILD/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
PARALLEL=${FUZZ_PARALLEL:-1}
RSS_MB=${FUZZ_RSS_MB:-2048}
JOBS=${JOBS:-$(nproc)}
if [ -z "${FUZZ_TMPDIR:-}" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then FUZZ_TMPDIR=/dev/shm; else FUZZ_TMPDIR=/tmp; fi
fi
export TMPDIR=$FUZZ_TMPDIR

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    targets+=("$n")
  done
fi
# A name that is not a target stops the run before anything is installed or built.
unknown=()
for t in "${targets[@]}"; do
  [ -f "tests/fuzz/${t}_fuzz.cpp" ] || unknown+=("$t")
done
if [ "${#unknown[@]}" -gt 0 ]; then
  echo "fuzz: no such target: ${unknown[*]} (the targets are the names of tests/fuzz/*_fuzz.cpp)" >&2
  exit 2
fi

# clang (scripts/setup.sh installs it too, for the test build) and its libFuzzer runtime, installed
# on first use only.
missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMAR_FUZZ=ON -DVELMAR_SANITIZE=OFF -DVELMAR_TESTS=ON >/dev/null
# The targets that load a game world read the sample bundle of the build folder.
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all bundle


mkdir -p "$BUILD/logs" "$BUILD/results"
# The targets find the build folder (its sample bundle) the way the test build's replays do.
VELMAR_BUILD_DIR=$(cd "$BUILD" && pwd)
export VELMAR_BUILD_DIR
# Runs one target; its summary line goes to results/<target>.
run_target() {
  local name=$1
  local bin="$BUILD/tests/fuzz/fuzz_$name"
  local corpus="$BUILD/corpus/$name" crashes="$BUILD/crashes/$name" log="$BUILD/logs/$name.log"
  mkdir -p "$corpus" "$crashes"
  if [ ! -x "$bin" ]; then
    printf '%-22s no such target\n' "$name" >"$BUILD/results/$name"
    return
  fi
  # The first corpus folder takes the new entries; the seed corpus is only read.
  local rc=0
  "$bin" -max_total_time="$SECONDS_EACH" -rss_limit_mb="$RSS_MB" -malloc_limit_mb="$RSS_MB" -timeout=25 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1 || rc=$?
  local execs new crash failed=""
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  new=$(find "$corpus" -type f | wc -l)
  # The crash, leak, timeout and out-of-memory files this run wrote, named in its log (a crash found
  # again writes the file of the same name again); a slow input is not a failure.
  crash=$(sed -n 's/^.*Test unit written to \(.*\)$/\1/p' "$log" | grep -v '/slow-unit-' | sort -u | tr '\n' ' ' || true)
  # A target that stops with an error and writes no file (it did not start, say) fails too.
  if [ -z "$crash" ] && [ "$rc" -ne 0 ]; then failed="failed with status $rc, see $log"; fi
  printf '%-22s %12s executions  %6s corpus entries  %s\n' "$name" "${execs:-?}" "$new" \
    "${crash:+crash: $crash}$failed" >"$BUILD/results/$name"
}

echo "Fuzzing ${#targets[@]} targets for ${SECONDS_EACH}s each, ${PARALLEL} at a time (logs in $BUILD/logs)"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
for t in "${targets[@]}"; do
  cat "$BUILD/results/$t"
  grep -q "crash:\|no such target\|failed with status" "$BUILD/results/$t" && status=1
done
exit $status
