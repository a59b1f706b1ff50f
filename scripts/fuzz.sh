#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, the code under test instrumented for coverage and
# checked by AddressSanitizer + UndefinedBehaviorSanitizer, and runs one target or all of them.
#   bash scripts/fuzz.sh [TARGET|all] [SECONDS]     (defaults: all, 60 seconds each)
# TARGET is a file name under fuzz/ without ".cpp" (sheet_read, usb_read, ...). Each target keeps
# its growing corpus in build/fuzz/corpus/TARGET and starts from the seeds in fuzz/corpus/TARGET;
# findings (crash-*, leak-*, timeout-*) land in build/fuzz/findings/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
WHICH=${1:-all}
SECONDS_EACH=${2:-60}
BUILD=${TV_FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${TV_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTV_FUZZ=ON -DTV_TESTS=OFF -DTV_BENCH=OFF >/dev/null
if [ "$WHICH" = all ]; then
  targets=$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
else
  [ -f "fuzz/$WHICH.cpp" ] || { echo "No fuzz target fuzz/$WHICH.cpp" >&2; exit 2; }
  targets=$WHICH
fi
cmake --build "$BUILD" -j "$JOBS" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
for t in $targets; do
  corpus="$BUILD/corpus/$t" findings="$BUILD/findings/$t" log="$BUILD/fuzz_$t.log"
  mkdir -p "$corpus" "$findings"
  echo "== $t: $SECONDS_EACH s"
  status=0
  "$BUILD/bin/fuzz_$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  grep -m1 'inline 8-bit counters' "$log" || true
  grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 || true
  if [ "$status" -ne 0 ]; then
    echo "   $t stopped with status $status: see $log and $findings" >&2
    exit "$status"
  fi
done
