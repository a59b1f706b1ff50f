#!/usr/bin/env bash
# Builds the benchmarks (Release), runs every one and prints one table: job, baseline, limit,
# figure (the median, with its range over the repetitions) and verdict. Exits non-zero when a
# figure is past its limit or was not measured, or a benchmark program failed.
#   bash scripts/bench.sh [NAME...]      NAME: a file of bench/ without ".cpp"; all by default
#   TV_JOBS=N                            build jobs (default: every core), as run.sh and test.sh
#   TV_BENCH_LIMIT_SCALE=F               every limit times F, a figure's floor divided by F (default 1)
# Each program's own output lands in <build>/bench-logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${TV_BENCH_BUILD_DIR:-build/bench}
JOBS=${TV_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_TESTS=OFF -DTV_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null
LOGS="$BUILD/bench-logs"
mkdir -p "$LOGS"
rm -f "$LOGS"/*.log

if [ $# -gt 0 ]; then names=("$@"); else names=($(ls bench/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')); fi
ROWS="$LOGS/rows.tsv"
: >"$ROWS"
failed=0

# Runs one program (the rest of the arguments), its figures going to the table under LABEL. It
# runs with a temporary folder and a settings folder of its own, removed after it: nothing it
# leaves reaches another run or the user's settings.
run() {
  local label=$1 log="$LOGS/$1.log"
  shift
  local status=0 start=$SECONDS own
  own=$(mktemp -d)
  mkdir -m 700 "$own/runtime"
  printf '%-40s' "$label" >&2
  TMPDIR="$own" TELLOVANCE_CONFIG_DIR="$own/config" XDG_RUNTIME_DIR="$own/runtime" "$@" >"$log" 2>&1 </dev/null ||
    status=$?
  rm -rf "$own"
  printf ' %4ds  status %d\n' $((SECONDS - start)) "$status" >&2
  local rows
  rows=$(grep '^@figure' "$log" | cut -f2- || true)
  if [ -n "$rows" ]; then printf '%s\n' "$rows" | sed "s/^/$label\t/" >>"$ROWS"; fi
  if [ "$status" -ne 0 ]; then
    failed=1
    # A program that ended without telling which figure failed (a crash): a row of its own.
    if ! grep -q $'^@figure\t.*\t\(FAIL\|not measured\)$' "$log"; then
      printf '%s\t(the program)\t-\t-\texited with status %d, see %s\tnot measured\n' "$label" "$status" "$log" >>"$ROWS"
    fi
  elif [ -z "$rows" ]; then
    failed=1
    printf '%s\t(the program)\t-\t-\tno figure printed, see %s\tnot measured\n' "$label" "$log" >>"$ROWS"
  fi
}

export QT_QPA_PLATFORM=offscreen
for n in "${names[@]}"; do
  [ -x "$BUILD/bin/bench_$n" ] || { echo "No benchmark bench/$n.cpp" >&2; exit 2; }
  run "$n" "$BUILD/bin/bench_$n"
  # The replay on a real X display as well: there the X server draws what offscreen only copies.
  if [ "$n" = record_replay ]; then
    if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
      QT_QPA_PLATFORM=xcb run record_replay_xvfb xvfb-run -a -s '-screen 0 1920x1080x24' \
        "$BUILD/bin/bench_record_replay" --replay-only --on-x-display
    else
      printf 'record_replay_xvfb\treplay at 50 ms, maximised, on an X display\t-\t-\t-\tnot measured: no Xvfb (skipped)\n' >>"$ROWS"
    fi
  fi
done

echo
awk -F'\t' -v OFS='' '
  { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } rows = NR }
  END {
    split("bench|job|baseline|limit|figure (median, range over repetitions)|verdict", head, "|")
    for (i = 1; i <= 6; ++i) if (length(head[i]) > w[i]) w[i] = length(head[i])
    line = ""
    for (i = 1; i <= 6; ++i) line = line sprintf("%-" w[i] "s  ", head[i])
    print line
    for (r = 1; r <= rows; ++r) {
      line = ""
      for (i = 1; i <= 6; ++i) line = line sprintf("%-" w[i] "s  ", cell[r, i])
      print line
    }
  }' "$ROWS"
if grep -q $'\t\(FAIL\|not measured\)$' "$ROWS"; then failed=1; fi
echo
if [ "$failed" -ne 0 ]; then
  echo "Some figures are past their limits or were not measured (limit scale ${TV_BENCH_LIMIT_SCALE:-1})."
  exit 1
fi
echo "Every figure is within its limit (limit scale ${TV_BENCH_LIMIT_SCALE:-1})."
