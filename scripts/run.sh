#!/usr/bin/env bash
# Installs what is missing, builds Tellovance and starts it. With no instrument attached it starts
# the simulated instrument and points the program at it through a settings folder of its own, so
# the user's settings are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${TV_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTV_TESTS=OFF -DTV_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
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

# No instrument: run against the emulator, with settings in a private folder.
RUNDIR=$(mktemp -d "${TMPDIR:-/tmp}/tellovance-emu.XXXXXX")
"$BIN/tellovance-emulator" --info "$RUNDIR/emulator.info" >"$RUNDIR/emulator.log" 2>&1 &
EMU=$!
trap 'kill $EMU 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$RUNDIR/emulator.info" ] && break; sleep 0.1; done
PTY=$(sed -n 's/^RS232 //p' "$RUNDIR/emulator.info")
SOCK=$(sed -n 's/^USB //p' "$RUNDIR/emulator.info")
# TV_LINK=usb starts the program on the emulator's USB side (link type 0), otherwise RS-232 (2).
case "${TV_LINK:-rs232}" in
  usb)
    if [ -z "$SOCK" ]; then echo "The emulator serves no USB side." >&2; exit 1; fi
    IOTYPE=0 ;;
  rs232) IOTYPE=2 ;;
  *) echo "TV_LINK must be usb or rs232, not '$TV_LINK'." >&2; exit 2 ;;
esac
mkdir -p "$RUNDIR/config"
cat >"$RUNDIR/config/Tellovance.ini" <<INI
[General_VQ4400E]
StartupCheckHardware=True

[IO Settings_VQ4400E]
ScopeIOType=$IOTYPE
COM_Port=1
BaudRate=9600
COM1_Device=$PTY
INI
echo "Emulator: RS-232 on $PTY, USB on ${SOCK:-(none)}; link type $IOTYPE; settings in $RUNDIR/config"
export TELLOVANCE_CONFIG_DIR="$RUNDIR/config"
[ -n "$SOCK" ] && export VEXALUSB_EMULATOR="$SOCK"
start "$BIN/Tellovance" "$@"
