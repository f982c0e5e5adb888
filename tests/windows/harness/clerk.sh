# shellcheck shell=bash
# The clerk's steps: start the program, type a rental through the keyboard's tab order (never
# by pixel positions of controls), press buttons, drag windows, end the program. Needs
# xdotool. Uses checks.sh and window_queries.sh.

# The program under test ($program), once start_program has started it.
program_pid=""
program_log=""

# Starts $program on the test's X server with the tests' locale, and any VAR=value settings
# given; waits for the customer information window and sets customer to it. Fails (and
# returns non-zero) when it does not open.
start_program() {
    program_log=$(mktemp)
    env LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" "$program" >"$program_log" 2>&1 &
    program_pid=$!
    customer=$(wait_for_window "Customer Information Page") && return 0
    fail "the customer information window did not open"
    cat "$program_log"
    return 1
}

# A failure when the sanitizers reported a fault in the program's output, which is shown then
# (or when "show" is given); the output goes with it.
check_program_output() { # [show]
    [ -n "$program_log" ] || return 0
    if grep -q -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' \
        "$program_log"; then
        fail "the program's sanitizers reported a fault:"
        cat "$program_log"
    elif [ "${1:-}" == show ]; then
        echo "--- the program's output"
        cat "$program_log"
    fi
    rm -f "$program_log"
    program_log=""
}

# Ends the program if it still runs (its status is of no interest then) and checks its output.
stop_program() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=""
    check_program_output
}

program_has_ended() {
    ! kill -0 "$program_pid" 2>/dev/null
}

# Waits up to 10 seconds for the program to end by itself; sets program_end to how it ended
# ("ended with status N" or "still running") and checks its output.
wait_for_exit() {
    program_end="still running"
    wait_until 10 program_has_ended || return 0
    wait "$program_pid"
    program_end="ended with status $?"
    program_pid=""
    check_program_output
}

# Runs one of the Python AT-SPI drives against $program, which the drive starts and ends itself,
# its output into program_log: one check for the drive as a whole; non-zero when it failed.
# check_program_output then judges the program's output.
run_atspi_drive() { # description, drive script, arguments...
    local description=$1 script=$2
    shift 2
    program_log=$(mktemp)
    /usr/bin/python3 -u "$script" "$program" "$program_log" "$@"
    local status=$?
    check "$description" "$status" 0
    return "$status"
}

# The customer information window is driven by its tab order: focus starts in the customer
# name field, and Tab visits address, car, days, start, end, Calculate, Clear and Exit, then
# the name field again.
customer_tab_stops=(name address car days start end calculate clear exit)

# Moves the focus of the active customer window from one tab stop to another with Tab.
customer_tab() { # from, to
    local from=-1 to=-1 index count=${#customer_tab_stops[@]}
    for index in "${!customer_tab_stops[@]}"; do
        [ "${customer_tab_stops[$index]}" == "$1" ] && from=$index
        [ "${customer_tab_stops[$index]}" == "$2" ] && to=$index
    done
    if ((from < 0 || to < 0)); then
        echo "customer_tab: no tab stop $1 or $2" >&2
        return 1
    fi
    local presses=$(((to - from + count) % count))
    local -a keys=()
    for ((index = 0; index < presses; index++)); do
        keys+=(Tab)
    done
    ((presses == 0)) || xdotool key --delay 30 "${keys[@]}"
}

# Types a rental into the active customer window, whose focus is in the name field, and
# leaves the focus on Calculate: name, address, car, days, start and end reading.
customer_type_rental() {
    local text
    for text in "$@"; do
        [ -n "$text" ] && xdotool type --delay 15 "$text"
        xdotool key Tab
    done
}

# Presses the focused button, as the space bar does.
press_focused_button() {
    xdotool key space
}

# Types Ann's rental into the customer window (the argument) by the tab order from the name
# field, presses Calculate and Clear, and prints the rental summary's window; non-zero when the
# summary does not open. Clear leaves the customer window's focus in the name field, ready for
# the next rental.
record_ann() { # customer window
    activate_window "$1" || echo "NOTE: the customer window did not become active" >&2
    customer_type_rental "Ann" "12 Harbour Road" "7" "3" "12000" "12150"
    press_focused_button # Calculate
    customer_tab calculate clear
    press_focused_button # Clear
    wait_for_window "Rental summary"
}

# Drags from a point by 120, 90 pixels in small steps, holding the modifier if one is given.
drag_from() { # x, y, [modifier]
    local x=$1 y=$2 modifier=${3:-} step
    if [ -n "$modifier" ]; then xdotool keydown "$modifier"; fi
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((x + step * 20)) $((y + step * 15))
        sleep 0.05
    done
    xdotool mouseup 1
    if [ -n "$modifier" ]; then xdotool keyup "$modifier"; fi
}

drag_title_bar() {
    local frame_x frame_y top
    read -r frame_x frame_y _ _ < <(window_placement "$1")
    read -r _ _ top _ < <(frame_extents "$1")
    drag_from $((frame_x + 120)) $((frame_y + top / 2))
}
