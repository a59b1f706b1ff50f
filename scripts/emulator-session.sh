#!/usr/bin/env bash
# Starts the simulated instrument and Tellovance from the build folder BIN (first argument; the
# other arguments go to the program), the program talking to the instrument through a settings
# folder of the emulator session's own. That folder lasts from run to run, so the language, the
# recent files and the window's place chosen in one run are there in the next; it is never the
# user's own Tellovance settings. Each run sets only the link keys, which name this run's
# pseudo-terminal. The session leaves nothing in the temporary folder.
#   TV_LINK=usb   the USB side of the emulator instead of RS-232
set -euo pipefail
BIN=${1:?usage: emulator-session.sh BIN [program arguments]}
shift
SESSION=${XDG_STATE_HOME:-$HOME/.local/state}/tellovance/emulator-session
CONFIG="$SESSION/config"
INI="$CONFIG/Tellovance.ini"

# Sets KEY=VALUE in [SECTION] of an INI file that Tellovance (Qt) may have rewritten: Qt writes a
# blank in a section name as "%20".
ini_set() {
  local file=$1 section=$2 key=$3 value=$4
  awk -v sec="$section" -v key="$key" -v val="$value" '
    function name(line,  s) { s = substr(line, 2, length(line) - 2); gsub(/%20/, " ", s); return s }
    /^\[.*\]$/ { if (insec && !done) { print key "=" val; done = 1 } insec = (name($0) == sec) }
    insec && index($0, key "=") == 1 { if (!done) print key "=" val; done = 1; next }
    { print }
    END { if (!done) { if (!insec) print "[" sec "]"; print key "=" val } }
  ' "$file" >"$file.new"
  mv "$file.new" "$file"
}

case "${TV_LINK:-rs232}" in
  usb) IOTYPE=0 ;;
  rs232) IOTYPE=2 ;;
  *) echo "TV_LINK must be usb or rs232, not '$TV_LINK'." >&2; exit 2 ;;
esac

mkdir -p "$CONFIG"
# What an emulator that was killed may have left.
rm -f "$SESSION"/*.usb "$SESSION/emulator.info" "$SESSION/emulator.info.tmp"
# Outside a desktop session (a virtual display, a remote shell) Qt would make its runtime folder
# in the temporary folder and leave it there: the session keeps one of its own for the run.
OWN_RUNTIME=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  OWN_RUNTIME="$SESSION/runtime"
  mkdir -p "$OWN_RUNTIME"
  chmod 700 "$OWN_RUNTIME"
  export XDG_RUNTIME_DIR="$OWN_RUNTIME"
fi
cleanup() {
  if [ -n "${EMU:-}" ]; then
    kill "$EMU" 2>/dev/null || true
    wait "$EMU" 2>/dev/null || true
  fi
  rm -f "$SESSION"/*.usb "$SESSION/emulator.info"
  if [ -n "$OWN_RUNTIME" ]; then rm -rf "$OWN_RUNTIME"; fi
}
trap cleanup EXIT
"$BIN/tellovance-emulator" --info "$SESSION/emulator.info" >"$SESSION/emulator.log" 2>&1 &
EMU=$!
for _ in $(seq 100); do [ -s "$SESSION/emulator.info" ] && break; sleep 0.1; done
PTY=$(sed -n 's/^RS232 //p' "$SESSION/emulator.info" 2>/dev/null || true)
SOCK=$(sed -n 's/^USB //p' "$SESSION/emulator.info" 2>/dev/null || true)
if [ -z "$PTY" ]; then echo "The emulator did not start; see $SESSION/emulator.log." >&2; exit 1; fi
if [ "$IOTYPE" = 0 ] && [ -z "$SOCK" ]; then echo "The emulator serves no USB side." >&2; exit 1; fi

if [ ! -f "$INI" ]; then
  # The first run of the session connects at start-up; later runs keep what the user chose.
  printf '[General_VQ4400E]\nStartupCheckHardware=True\n' >"$INI"
fi
ini_set "$INI" "IO Settings_VQ4400E" ScopeIOType "$IOTYPE"
ini_set "$INI" "IO Settings_VQ4400E" COM_Port 1
ini_set "$INI" "IO Settings_VQ4400E" COM1_Device "$PTY"

echo "Emulator: RS-232 on $PTY, USB on ${SOCK:-(none)}; link type $IOTYPE; settings in $CONFIG"
export TELLOVANCE_CONFIG_DIR="$CONFIG"
if [ -n "$SOCK" ]; then export VEXALUSB_EMULATOR="$SOCK"; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  xvfb-run -a "$BIN/Tellovance" "$@"
else
  "$BIN/Tellovance" "$@"
fi
