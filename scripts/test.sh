#!/usr/bin/env bash
# Builds everything under AddressSanitizer + UndefinedBehaviorSanitizer and runs every test.
# Extra arguments go to ctest (for example: -L text).
#   TV_JOBS=N   build and test jobs (default: every core), as run.sh and bench.sh
#   TV_TSAN=1   ThreadSanitizer instead, in build/tsan, over the tests of the layers whose jobs run
#               on the link thread (link, controller, transfer, panel, frame) unless ctest
#               arguments say otherwise; tests/tsan.supp names what it may not judge
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
JOBS=${TV_JOBS:-$(nproc)}
if [ "${TV_TSAN:-0}" = 1 ]; then
  BUILD=${TV_TEST_BUILD_DIR:-build/tsan}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTV_TSAN=ON -DTV_SANITIZE=OFF -DTV_TESTS=ON -DTV_BENCH=OFF >/dev/null
  export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 ${TSAN_OPTIONS:-}"
  [ $# -gt 0 ] || set -- -L '^(link|controller|transfer|panel|frame)$'
else
  BUILD=${TV_TEST_BUILD_DIR:-build/asan}
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON -DTV_TESTS=ON -DTV_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" -j "$JOBS"
cd "$BUILD"
ctest --output-on-failure -j "$JOBS" "$@"
