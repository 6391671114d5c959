#!/usr/bin/env bash
# Runs a command on a virtual X display of its own under a window manager,
# as a clerk's desktop shows the program: a new Xvfb display (1366 x 768,
# the office's screen; the server picks a free number itself, so parallel
# runs never share one), openbox on it, and the command with DISPLAY set to
# it and QT_QPA_PLATFORM=xcb. The command's exit code is the script's; the
# display and its window manager end with it, however it ends.
#
#   scripts/xvfb-wm.sh <program> [arguments...]
#
# Nothing waits a fixed time: the display is ready when the server writes
# its number (-displayfd), the window manager when the root window names
# it (_NET_SUPPORTING_WM_CHECK, looked for every 50 ms); each wait gives up
# after XVFB_WM_WAIT seconds (default 120), far past what a start takes
# with every core busy, and fails the run. The window manager's settings
# and cache go to a temporary folder, never the user's.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 <program> [arguments...]" >&2; exit 2; }
WAIT="${XVFB_WM_WAIT:-120}"
SCREEN="${XVFB_WM_SCREEN:-1366x768x24}"

for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "xvfb-wm: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done

folder="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-wm.XXXXXX")"
xvfb=""
wm=""
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$folder"
}
trap 'stop' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server writes its display number on the pipe once it takes
# connections; a server that fails closes the pipe without one.
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset 3>"$folder/display" \
  >"$folder/xvfb.log" 2>&1 &
xvfb=$!
number=""
read -r -t "$WAIT" number <"$folder/display" || true
if [ -z "$number" ]; then
  echo "xvfb-wm: the X server did not start:" >&2
  cat "$folder/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

mkdir -p "$folder/home" "$folder/config" "$folder/cache"
HOME="$folder/home" XDG_CONFIG_HOME="$folder/config" XDG_CACHE_HOME="$folder/cache" \
  openbox --sm-disable >"$folder/openbox.log" 2>&1 &
wm=$!
ready=0
for ((i = 0; i < WAIT * 20; i++)); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    ready=1
    break
  fi
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.05
done
if [ $ready -eq 0 ]; then
  echo "xvfb-wm: the window manager did not start on $DISPLAY:" >&2
  cat "$folder/openbox.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
