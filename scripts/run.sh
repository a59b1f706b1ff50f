#!/usr/bin/env bash
# Installs what is missing, builds Tellovance and starts it. With no instrument attached it starts
# the simulated instrument and points the program at it through a settings folder of its own that
# lasts from run to run (scripts/emulator-session.sh), so the user's settings are never touched.
#   TV_JOBS=N   build jobs (default: every core), as test.sh and bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${TV_BUILD_DIR:-build/release}
JOBS=${TV_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_TESTS=OFF -DTV_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
BIN="$BUILD/bin"

instrument_attached() {
  # A USB test-and-measurement interface (class fe, subclass 03) on the bus.
  local d
  for d in /sys/bus/usb/devices/*; do
    [ -f "$d/bInterfaceClass" ] || continue
    if [ "$(cat "$d/bInterfaceClass")" = "fe" ] && [ "$(cat "$d/bInterfaceSubClass" 2>/dev/null)" = "03" ]; then
      return 0
    fi
  done
  return 1
}


start() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    xvfb-run -a "$@"
  else
    "$@"
  fi
}

if instrument_attached || [ "${TV_NO_EMULATOR:-}" = 1 ]; then
  start "$BIN/Tellovance" "$@"
  exit $?
fi

# No instrument: run against the emulator, with the emulator session's own settings folder.
exec bash scripts/emulator-session.sh "$BIN" "$@"
