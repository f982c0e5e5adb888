# shellcheck shell=bash disable=SC2154 # program, customer, window_manager... come from run_in_session
# The built program driven from outside as a clerk would, by the keyboard's tab order, under
# Openbox: both windows at their places and held there, Exit, and closing the windows one by
# one. Run by run_in_session (--wm openbox).

close_with_window_manager() { # Openbox closes the active window on Alt+F4
    activate_window "$1" || echo "NOTE: window $1 did not become active"
    xdotool key alt+F4
    wait_until 10 window_is_gone "$1" || fail "window $1 is still shown after Alt+F4"
}

# Both windows at their places, with their client sizes, and not to be moved.
start_program || give_up "the program did not start"
check_eventually "customer window frame position and client size" "10 59 422 462" \
    window_placement "$customer"
check "customer window forbids moving (_MOTIF_WM_HINTS functions)" \
    "$(xprop -id "$customer" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | cut -d, -f2 | tr -d ' ')" \
    "0x3a"
check "customer window: Openbox may not move it (_NET_WM_ALLOWED_ACTIONS)" \
    "$(allowed_actions "$customer" | grep -c -x _NET_WM_ACTION_MOVE)" 0
check_drag "customer window, title-bar drag" "$customer" "10 59 422 462" title refused
check_move_by_request "customer window, a move by request" "$customer" "10 59 422 462" 1200 900

summary=$(record_ann "$customer") || give_up "the rental summary did not open"
check_eventually "summary window frame position and client size" "440 173 343 259" \
    window_placement "$summary"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
check_drag "summary window, title-bar drag" "$summary" "440 173 343 259" title refused

exit_by_keyboard "$customer"

# Closing one window leaves the program running; closing both ends it.
start_program || give_up "the program did not start a second time"
summary=$(record_ann "$customer") || give_up "the rental summary did not open"
close_with_window_manager "$customer"
# Read once the program has had its time to react: a quit a moment after the close must show.
program_and_summary() {
    echo "$(program_has_ended && echo ended || echo running), summary $(windows_titled 'Rental summary')"
}
check_stays "closing the customer window leaves the program running with the summary open" 1 \
    "running, summary $summary" program_and_summary
close_with_window_manager "$summary"
wait_for_exit
check "closing both windows ends the program" "$program_end" "ended with status 0"

