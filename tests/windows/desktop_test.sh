#!/usr/bin/env bash
# Drives the built program from outside on a private X server with Openbox, as a clerk
# would, by the keyboard's tab order: desktop_test.sh path/to/rental-counter.
# Needs Xvfb, openbox, xdotool, x11-utils.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop
trap finish_x_session EXIT
start_x_session || exit 1

start_program() {
    LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
    program_pid=$!
    customer=$(wait_for_window "Customer Information Page") || {
        echo "FAIL: the customer information window did not open"
        exit 1
    }
}


window_is_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

close_with_window_manager() { # Openbox closes the active window on Alt+F4
    activate_window "$1" || echo "NOTE: window $1 did not become active"
    xdotool key alt+F4
    wait_until 10 window_is_gone "$1" || echo "NOTE: window $1 is still shown"
}

# Both windows at their places, with their client sizes, and not to be moved.
start_program
check_eventually "customer window frame position and client size" "10 59 422 462" \
    window_placement "$customer"
check "customer window forbids moving (_MOTIF_WM_HINTS functions)" \
    "$(xprop -id "$customer" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | cut -d, -f2 | tr -d ' ')" \
    "0x3a"
drag_title_bar "$customer"
check "customer window stays after a title-bar drag" \
    "$(steady_placement "$customer" "10 59 422 462")" "10 59 422 462"
xdotool windowmove "$customer" 300 300
check_eventually "customer window is put back after a move by request" "10 59 422 462" \
    window_placement "$customer"

record_ann
check_eventually "summary window frame position and client size" "440 173 343 259" \
    window_placement "$summary"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
drag_title_bar "$summary"
check "summary window stays after a title-bar drag" \
    "$(steady_placement "$summary" "440 173 343 259")" "440 173 343 259"

activate_window "$customer" || echo "NOTE: the customer window did not become active"
customer_tab name exit
press_focused_button # Exit
wait_for_exit
check "Exit ends the program" "$program_end" "ended with status 0"

# Closing one window leaves the program running; closing both ends it.
start_program
record_ann
close_with_window_manager "$customer"
check "closing the customer window leaves the program running" "$(kill -0 "$program_pid" &&
    echo running)" "running"
check "the summary stays open" "$(xdotool search --onlyvisible --name '^Rental summary$')" \
    "$summary"
close_with_window_manager "$summary"
wait_for_exit
check "closing both windows ends the program" "$program_end" "ended with status 0"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all desktop checks passed"
