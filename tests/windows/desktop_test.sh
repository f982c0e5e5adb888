#!/usr/bin/env bash
# Drives the built program from outside on a private X server with Openbox, as a clerk
# would, by the keyboard's tab order: desktop_test.sh path/to/rental-counter.
# Needs Xvfb, openbox, xdotool, x11-utils.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# shellcheck source=x_session.sh
source "$here/x_session.sh"
program_pid=""
finish() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid"
        wait "$program_pid" 2>/dev/null
    fi
    stop_x_session
}
trap finish EXIT
start_x_session || exit 1

start_program() {
    LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
    program_pid=$!
    customer=$(wait_for_window "Customer Information Page") || {
        echo "FAIL: the customer information window did not open"
        exit 1
    }
}

# Ann's rental typed by the tab order from the name field; Calculate, then Clear. The
# customer window's focus goes back to the name field for the next rental.
record_ann() {
    activate_window "$customer" || echo "NOTE: the customer window did not become active"
    customer_type_rental "Ann" "" "7" "3" "12000" "12150"
    press_focused_button # Calculate
    customer_tab calculate clear
    press_focused_button # Clear
    summary=$(wait_for_window "Rental summary") || {
        echo "FAIL: the rental summary did not open"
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
    "$(held_placement "$customer" "10 59 422 462")" "10 59 422 462"
xdotool windowmove "$customer" 300 300
check_eventually "customer window is put back after a move by request" "10 59 422 462" \
    window_placement "$customer"

record_ann
check_eventually "summary window frame position and client size" "440 173 343 259" \
    window_placement "$summary"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
drag_title_bar "$summary"
check "summary window stays after a title-bar drag" \
    "$(held_placement "$summary" "440 173 343 259")" "440 173 343 259"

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
