#!/usr/bin/env bash
# The program starts and works on a Wayland-only session: Weston's headless backend, no X
# server at all, driven through the accessibility bus (AT-SPI) on a private session bus; and
# again where DISPLAY names an X server that cannot be reached, where it falls back from X11
# to Wayland:
#   wayland_test.sh path/to/rental-counter
# Needs weston, qt6-wayland, dbus, at-spi2-core and python3-pyatspi.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for part in checks session clerk; do
    # shellcheck source=/dev/null
    source "$here/harness/$part.sh"
done
require_tools weston dbus-daemon /usr/bin/python3

weston_pid=""
finish() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    stop_x_session
    rm -f "${program_log:-}"
}
on_exit finish

# A session with Wayland and nothing else: no X display to fall back on.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
x_session_make_dir
chmod 700 "$x_session_dir"
export XDG_RUNTIME_DIR=$x_session_dir XDG_SESSION_TYPE=wayland
weston --backend=headless-backend.so --socket=rental-wayland --width=1280 --height=1024 \
    --idle-time=0 --no-config >"$x_session_dir/weston.log" 2>&1 &
weston_pid=$!
if ! wait_until 20 test -S "$x_session_dir/rental-wayland"; then
    cat "$x_session_dir/weston.log"
    give_up "Weston did not start"
fi
start_accessibility_bus || give_up "no accessibility bus"
export WAYLAND_DISPLAY=rental-wayland

# An X display that no server serves.
unreachable_display() {
    local number
    for number in $(seq 500 599); do
        [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ] || {
            echo ":$number"
            return
        }
    done
}

for display in "" "$(unreachable_display)"; do
    case=${display:+"DISPLAY $display, which no X server serves"}
    case=${case:-"no DISPLAY"}
    echo "--- the program on Wayland, $case"
    show=""
    run_atspi_drive "$case: every check of the program on Wayland above" \
        "$here/wayland_session_drive.py" $display || show=show
    # Where X cannot be reached, Qt says so of its X11 plugin before it takes Wayland.
    expected='Qt platform plugin "xcb"'
    [ -n "$display" ] || expected="nothing expected"
    if grep -E -i "could not (find|load) the Qt platform plugin|abort|core dumped" "$program_log" |
        grep -v -F "$expected"; then
        fail "$case: the program reported the failure above"
    fi
    check_program_output $show
done
finish_checks "the program on a Wayland-only session"
