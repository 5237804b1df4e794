#!/usr/bin/env bash
# `make bench`: runs every benchmark of the Release build in BENCH_BUILD (default build-bench)
# and prints one table: benchmark, figure (CPU time of one iteration), unit.
#
#   BENCH_FILTER   a regular expression of the benchmarks to run (default: all)
#   BENCH_BUILD    the build folder (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BENCH_BUILD:-build-bench}
FILTER=${BENCH_FILTER:-.}
mkdir -p "$BUILD/results"

shopt -s nullglob
programs=("$BUILD"/bench/bench_*)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "bench: no benchmark programs in $BUILD/bench" >&2
  exit 1
fi

status=0
for p in "${programs[@]}"; do
  [ -x "$p" ] || continue
  name=$(basename "$p")
  # A program's own output goes to its log; the figures to its CSV file.
  if ! "$p" --benchmark_filter="$FILTER" --benchmark_format=csv >"$BUILD/results/$name.csv" \
      2>"$BUILD/results/$name.log"; then
    echo "bench: $name failed (see $BUILD/results/$name.log)" >&2
    status=1
  fi
done

printf '%-60s %14s  %s\n' benchmark figure unit
for p in "${programs[@]}"; do
  csv="$BUILD/results/$(basename "$p").csv"
  [ -f "$csv" ] || continue
  # Columns: name,iterations,real_time,cpu_time,time_unit,... and from the 11th on the
  # benchmark's own counters, each printed on a line of its own under the benchmark; names may be
  # quoted.
  awk -F, 'found && NF >= 5 { gsub(/"/, "", $1); printf "%-60s %14.1f  %s\n", $1, $4, $5
                              for (i = 11; i <= NF; ++i) if ($i != "") printf "%-60s %14.3f\n", "  " head[i], $i }
           /^name,iterations,/ { found = 1; for (i = 1; i <= NF; ++i) { head[i] = $i; gsub(/"/, "", head[i]) } }' "$csv"
done
exit $status
