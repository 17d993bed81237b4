#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with the widget tests pointed at a private X server: starts Xvfb on a free
# display with its own authorisation cookie, waits until it answers, starts openbox and waits
# until it has started, runs the command with VM_TEST_QPA_PLATFORM=xcb, and stops both
# servers whatever the command's outcome. The command's exit status is the script's.
set -euo pipefail
if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi

work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
stop() {
    for pid in $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop EXIT

export XAUTHORITY="$work/Xauthority"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
touch "$XAUTHORITY"
cookie="$(mcookie)"
# The server takes every cookie in its file whatever display it names; clients look theirs up
# by display, added once the number is known.
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"

# -displayfd: the server picks a free display and writes its number once it listens.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$XAUTHORITY" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
display=":$(head -n 1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
xauth -q -f "$XAUTHORITY" add "$display" . "$cookie"
export DISPLAY="$display"
unset WAYLAND_DISPLAY
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "display $display does not answer" >&2; exit 1; }

# openbox runs its start-up command once it manages the screen; a window mapped before that
# may never be activated.
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    [ -e "$work/wm-ready" ] && break
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.1
done
[ -e "$work/wm-ready" ] || { echo "openbox did not start" >&2; exit 1; }

echo "Widget tests on X display $display (Xvfb with openbox)"
status=0
VM_TEST_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
