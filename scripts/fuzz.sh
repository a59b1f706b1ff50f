#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, the code under test instrumented for coverage and
# checked by AddressSanitizer + UndefinedBehaviorSanitizer, and runs one target or all of them.
#   bash scripts/fuzz.sh [TARGET|all] [SECONDS] [SOURCE...]   (defaults: all, 60 seconds each)
#   bash scripts/fuzz.sh coverage [TARGET|all] [SOURCE...]
#   COVERAGE=1                      after the run, the coverage report of the second form
# The second form replays each target's corpus (grown and seeds) once in a build instrumented for
# source coverage (build/fuzz-cov) and prints llvm-cov's line report of the SOURCE files named
# (default: all of app/ and libs/), with every function listed for each SOURCE named. With
# COVERAGE=1 the first form fuzzes, then reports so over the corpora it has just grown.
# TARGET is a file name under fuzz/ without ".cpp" (sheet_read, usb_read, ...). Each target keeps
# its growing corpus in build/fuzz/corpus/TARGET and starts from the seeds in fuzz/corpus/TARGET;
# findings (crash-*, leak-*, timeout-*) land in build/fuzz/findings/TARGET.
# Each target names the longest input it needs (a "fuzz-max-len:" line: past the largest buffer or
# count its reader checks). Inputs may take that length from the first mutation on
# (-len_control=0): libFuzzer's default lets them grow by a few bytes at a time and leaves them far
# short of it within a run. Leaks are findings; fuzz/lsan.supp holds only what the font library
# keeps for the life of the process.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
COVERAGE=${COVERAGE:-}
FUZZ=1
if [ "${1:-}" = coverage ]; then COVERAGE=1 FUZZ=; shift; fi
WHICH=${1:-all}
[ $# -eq 0 ] || shift
if [ -n "$FUZZ" ]; then
  SECONDS_EACH=${1:-60}
  [ $# -eq 0 ] || shift
fi
# What remains names the SOURCE files of the coverage report.
BUILD=${TV_FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${TV_JOBS:-$(nproc)}

if [ "$WHICH" = all ]; then
  targets=$(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
else
  [ -f "fuzz/$WHICH.cpp" ] || { echo "No fuzz target fuzz/$WHICH.cpp" >&2; exit 2; }
  targets=$WHICH
fi

# Builds the targets into $1 with the compiler flags $2.
build() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2" \
    -DTV_FUZZ=ON -DTV_TESTS=OFF -DTV_BENCH=OFF >/dev/null
  cmake --build "$1" -j "$JOBS" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
}

export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=1"

if [ -n "$FUZZ" ]; then
  build "$BUILD" ""
  for t in $targets; do
    max_len=$(sed -n 's|^// fuzz-max-len: \([0-9]*\).*|\1|p' "fuzz/$t.cpp")
    [ -n "$max_len" ] || { echo "fuzz/$t.cpp names no fuzz-max-len" >&2; exit 2; }
    corpus="$BUILD/corpus/$t" findings="$BUILD/findings/$t" log="$BUILD/fuzz_$t.log"
    mkdir -p "$corpus" "$findings"
    echo "== $t: $SECONDS_EACH s, inputs up to $max_len bytes"
    status=0 start=$SECONDS
    "$BUILD/bin/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -len_control=0 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    grep -m1 'inline 8-bit counters' "$log" || true
    grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 || true
    longest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
    echo "   longest input kept: ${longest:-0} of $max_len bytes"
    if [ "$status" -ne 0 ]; then
      echo "   $t stopped with status $status after $((SECONDS - start)) s: see $log and $findings" >&2
      exit "$status"
    fi
  done
  [ -n "$COVERAGE" ] || exit 0
fi

# The coverage report: every corpus replayed once in a build instrumented for source coverage.
CORPORA=$BUILD
BUILD=$BUILD-cov
unset CCACHE_BASEDIR  # relative source paths in the coverage map would match no SOURCE named
build "$BUILD" "-fprofile-instr-generate -fcoverage-mapping"
rm -rf "$BUILD/profiles" && mkdir -p "$BUILD/profiles"
objects=()
for t in $targets; do
  LLVM_PROFILE_FILE="$BUILD/profiles/$t-%m.profraw" "$BUILD/bin/fuzz_$t" -runs=0 \
    $(ls -d "$CORPORA/corpus/$t" 2>/dev/null) "fuzz/corpus/$t" >"$BUILD/replay_$t.log" 2>&1 ||
    { echo "   $t failed on its corpus: see $BUILD/replay_$t.log" >&2; exit 1; }
  objects+=(-object "$BUILD/bin/fuzz_$t")
done
for so in "$BUILD"/bin/*.so; do objects+=(-object "$so"); done  # the plotting and USB libraries
llvm-profdata merge -sparse "$BUILD"/profiles/*.profraw -o "$BUILD/profiles/all.profdata"
report=(llvm-cov report "${objects[@]:1}" -instr-profile="$BUILD/profiles/all.profdata" -Xdemangler=c++filt)
named=$#
[ "$named" -gt 0 ] || set -- app libs
sources=()
for f in "$@"; do sources+=("$PWD/$f"); done
"${report[@]}" "${sources[@]}"
[ "$named" -eq 0 ] || "${report[@]}" -show-functions "${sources[@]}"
