#!/usr/bin/env bash
# Drives the built program from outside on a private X server with Openbox, as a clerk
# would: desktop_test.sh path/to/rental-counter. Needs Xvfb, openbox, xdotool, x11-utils.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# shellcheck source=x_session.sh
source "$here/x_session.sh"
program_pid=""
failures=0
finish() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
        wait "$program_pid" 2>/dev/null
    fi
    stop_x_session
}
trap finish EXIT
start_x_session || exit 1

check() { # description, actual, expected
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1: got '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}

# Like check, but gives the program and the window manager up to 5 seconds to get there.
check_eventually() { # description, expected, command...
    local description=$1 expected=$2 actual tries
    shift 2
    for tries in $(seq 50); do
        actual=$("$@")
        [ "$actual" == "$expected" ] && break
        sleep 0.1
    done
    check "$description" "$actual" "$expected"
}

start_program() {
    LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
    program_pid=$!
    customer=$(wait_for_window "Customer Information Page") || {
        echo "FAIL: the customer information window did not open"
        exit 1
    }
    sleep 0.5
    read -r client_x client_y < <(xwininfo -id "$customer" |
        awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
}

# Clicks the middle of a control of the customer window given in pixels at 96 DPI.
click() {
    xdotool mousemove $((client_x + $1 + $3 / 2)) $((client_y + $2 + $4 / 2)) click 1
    sleep 0.2
}
type_into() {
    click "$1" "$2" "$3" "$4"
    xdotool type --delay 10 "$5"
}
record_ann() {
    type_into 120 64 289 25 "Ann"
    type_into 120 144 105 25 "7"
    type_into 120 192 97 33 "3"
    type_into 232 246 153 25 "12000"
    type_into 232 288 153 25 "12150"
    click 24 416 81 33  # Calculate
    click 128 416 81 33 # Clear
    summary=$(wait_for_window "Rental summary") || {
        echo "FAIL: the rental summary did not open"
        exit 1
    }
    sleep 0.5
}

# Drags the title bar of a window by 120, 90 pixels.
drag_title_bar() {
    local id=$1 fx fy
    read -r fx fy _ _ < <(window_placement "$id")
    local top
    top=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | cut -d, -f3 | tr -d ' ')
    xdotool mousemove $((fx + 120)) $((fy + top / 2)) mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((fx + 120 + step * 20)) $((fy + top / 2 + step * 15))
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

wait_for_exit() {
    local tries
    for tries in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        echo "still running"
        return
    fi
    wait "$program_pid"
    echo "ended with status $?"
    program_pid=""
}

close_with_window_manager() { # Openbox closes the active window on Alt+F4
    xdotool windowactivate --sync "$1"
    sleep 0.2
    xdotool key alt+F4
    sleep 0.5
}

# Both windows at their places, with their client sizes, and not to be moved.
start_program
check_eventually "customer window frame position and client size" "10 59 422 462" \
    window_placement "$customer"
check "customer window forbids moving (_MOTIF_WM_HINTS functions)" \
    "$(xprop -id "$customer" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | cut -d, -f2 | tr -d ' ')" \
    "0x3a"
drag_title_bar "$customer"
check "customer window stays after a title-bar drag" "$(window_placement "$customer")" \
    "10 59 422 462"
xdotool windowmove "$customer" 300 300
sleep 0.5
check_eventually "customer window is put back after a move by request" "10 59 422 462" \
    window_placement "$customer"

record_ann
check_eventually "summary window frame position and client size" "440 173 343 259" \
    window_placement "$summary"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
drag_title_bar "$summary"
check "summary window stays after a title-bar drag" "$(window_placement "$summary")" \
    "440 173 343 259"

click 328 416 81 33 # Exit
check "Exit ends the program" "$(wait_for_exit)" "ended with status 0"

# Closing one window leaves the program running; closing both ends it.
start_program
record_ann
close_with_window_manager "$customer"
check "closing the customer window leaves the program running" "$(kill -0 "$program_pid" &&
    echo running)" "running"
check "the summary stays open" "$(xdotool search --onlyvisible --name '^Rental summary$')" \
    "$summary"
close_with_window_manager "$summary"
check "closing both windows ends the program" "$(wait_for_exit)" "ended with status 0"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all desktop checks passed"
