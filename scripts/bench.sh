#!/usr/bin/env bash
# `make bench`: runs every benchmark of the Release build in BENCH_BUILD (default build-bench)
# and prints one table: benchmark, figure (CPU time of one iteration), unit and the benchmark's
# label, its counters under it. A program that fails, or a benchmark that reports an error (shown
# in place of its figure), makes the status non-zero.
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
  name=$(basename "$p")
  csv="$BUILD/results/$name.csv"
  [ -f "$csv" ] || continue
  # Columns: name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,
  # error_occurred,error_message, and from the 11th on the benchmark's own counters, each printed
  # on a line of its own under the benchmark. Names, labels and messages are quoted and may hold
  # commas. A benchmark that reported an error shows it in place of its figure and fails the run.
  if ! awk -v program="$name" '
    function fields(line, f,   n, i, c, quoted, cur) {
      n = 0; cur = ""; quoted = 0
      for (i = 1; i <= length(line); ++i) {
        c = substr(line, i, 1)
        if (quoted) {
          if (c != "\"") cur = cur c
          else if (substr(line, i + 1, 1) == "\"") { cur = cur c; ++i }
          else quoted = 0
        } else if (c == "\"") quoted = 1
        else if (c == ",") { f[++n] = cur; cur = "" }
        else cur = cur c
      }
      f[++n] = cur
      return n
    }
    found && (n = fields($0, f)) >= 5 {
      if (f[9] == "true") {
        printf "%-60s %14s  %s\n", f[1], "error", f[10]
        printf "bench: %s: %s: %s\n", program, f[1], f[10] | "cat 1>&2"
        failed = 1
        next
      }
      printf "%-60s %14.1f  %s%s\n", f[1], f[4], f[5], f[8] == "" ? "" : "  (" f[8] ")"
      # A counter with three decimals, or three significant digits when it is below one.
      for (i = 11; i <= n; ++i) if (f[i] != "") {
        v = f[i] + 0
        printf (v < 1 && v > -1 ? "%-60s %14.3g\n" : "%-60s %14.3f\n"), "  " head[i], v
      }
    }
    /^name,iterations,/ { found = 1; fields($0, head) }
    END { exit failed }' "$csv"; then
    status=1
  fi
done
exit $status
