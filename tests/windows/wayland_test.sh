#!/usr/bin/env bash
# The program starts and works on a Wayland-only session: Weston's headless backend, no X
# server at all, driven through the accessibility bus (AT-SPI) on a private session bus:
#   wayland_test.sh path/to/rental-counter
# Needs weston, qt6-wayland, dbus, at-spi2-core and python3-pyatspi.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
bus_launcher=/usr/libexec/at-spi-bus-launcher
# Only the waits and checks of the X session helpers: this session has no X server.
# shellcheck source=x_session.sh
source "$here/x_session.sh"
require_tools weston dbus-daemon /usr/bin/python3 "$bus_launcher"

session=$(mktemp -d)
chmod 700 "$session"
weston_pid=""
dbus_pid=""
launcher_pid=""
finish() {
    local pid
    for pid in "$program_pid" "$launcher_pid" "$dbus_pid" "$weston_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -rf "$session"
}
trap finish EXIT


# A session with Wayland and nothing else: no X display to fall back on.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=$session XDG_SESSION_TYPE=wayland
weston --backend=headless-backend.so --socket=rental-wayland --width=1280 --height=1024 \
    --idle-time=0 --no-config >"$session/weston.log" 2>&1 &
weston_pid=$!
wait_until 20 test -S "$session/rental-wayland" || {
    echo "FAIL: Weston did not start"
    cat "$session/weston.log"
    exit 1
}

dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 \
    >"$session/bus" 3>"$session/bus.pid" || { echo "FAIL: no session bus"; exit 1; }
dbus_pid=$(cat "$session/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(cat "$session/bus")
export DBUS_SESSION_BUS_ADDRESS
"$bus_launcher" --launch-immediately >"$session/at-spi.log" 2>&1 &
launcher_pid=$!

WAYLAND_DISPLAY=rental-wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    "$program" >"$session/program.log" 2>&1 &
program_pid=$!

failures=0
/usr/bin/python3 "$here/wayland_session_drive.py" || failures=$((failures + 1))

# Exit was pressed last: the program ends by itself, and cleanly.
if wait_until 10 bash -c "! kill -0 $program_pid 2>/dev/null"; then
    wait "$program_pid"
    status=$?
    program_pid=""
    if [ "$status" -eq 0 ]; then
        echo "PASS: Exit ends the program with status 0"
    else
        echo "FAIL: the program ended with status $status"
        failures=$((failures + 1))
    fi
else
    echo "FAIL: the program is still running after Exit"
    failures=$((failures + 1))
fi
if grep -E -i "could not (find|load) the Qt platform plugin|abort|core dumped" \
    "$session/program.log"; then
    echo "FAIL: the program reported the failure above"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || {
    echo "--- program output"
    cat "$session/program.log"
    exit 1
}
echo "all Wayland checks passed"
