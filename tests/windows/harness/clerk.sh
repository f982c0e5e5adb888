# shellcheck shell=bash
# The clerk's steps: start the program, type a rental through the keyboard's tab order (never
# by pixel positions of controls), press buttons, drag and move windows (checking that each
# move happened before it checks where the window ends), end the program. Needs xdotool and
# x11-utils. Uses checks.sh and window_queries.sh.

# The program under test ($program). start_program sets program_pid (and customer) for the
# latest start; each start's output goes to a log of its own in the folder of program logs
# (RENTAL_PROGRAM_LOGS, which run_in_session scans for sanitizers' reports at the end).
program_pid=""
program_pids=()

# Prints the name of a new file for a program's output.
new_program_log() {
    mktemp "${RENTAL_PROGRAM_LOGS:-${x_session_dir:-${TMPDIR:-/tmp}}}/program.XXXXXX.log"
}

# Starts $program on the test's X server with the tests' locale, and any VAR=value settings
# given; waits for the customer information window and sets customer to it. Fails (and
# returns non-zero) when it does not open.
start_program() {
    local log
    log=$(new_program_log)
    env LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$@" "$program" >"$log" 2>&1 &
    program_pid=$!
    program_pids+=("$program_pid")
    customer=$(wait_for_window "Customer Information Page") && return 0
    fail "the customer information window did not open"
    cat "$log"
    return 1
}

# A failure when the sanitizers reported a fault in a program's output (a log), naming the
# first line of the report.
check_program_output() { # log
    local report
    report=$(grep -m 1 -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' "$1")
    [ -z "$report" ] || fail "the program's sanitizers reported a fault: $report"
}

# Ends the latest program if it still runs (its status is of no interest then).
stop_program() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=""
}

# Ends every program start_program started that still runs.
stop_programs() {
    local pid
    for pid in "${program_pids[@]}"; do
        program_pid=$pid
        stop_program
    done
    program_pids=()
}

program_has_ended() {
    ! kill -0 "$program_pid" 2>/dev/null
}

# Waits up to 10 seconds for the program to end by itself; sets program_end to how it ended
# ("ended with status N" or "still running").
wait_for_exit() {
    program_end="still running"
    wait_until 10 program_has_ended || return 0
    wait "$program_pid"
    program_end="ended with status $?"
    program_pid=""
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

# Reads the latest program's rental summary through the accessibility bus as a screen reader
# does (check_summary.py, with accessibility on): the counter on the bus once, Ann's line and
# totals. A reader that breaks off without saying why fails too.
check_ann_summary() {
    local failed_before reader_status
    failed_before=$(checks_count FAIL)
    PYTHONPATH=$runner_dir/harness:$runner_dir /usr/bin/python3 -u \
        "$runner_dir/harness/check_summary.py" "$program_pid"
    reader_status=$?
    ((reader_status == 0 || $(checks_count FAIL) > failed_before)) ||
        fail "check_summary.py ended with status $reader_status"
}

# Back in the customer window (the argument), whose focus Clear left in the name field, tabs
# to Exit, the last tab stop before it, presses it and checks that the program ends with 0.
exit_by_keyboard() { # customer window
    activate_window "$1" || echo "NOTE: the customer window did not become active"
    customer_tab name exit
    press_focused_button # Exit
    wait_for_exit
    check "Exit ends the program" "$program_end" "ended with status 0"
}

# Where the clerk takes hold of the window to drag it: the middle of its title bar's height,
# 120 pixels in from the frame's left edge ("title"), or the middle of its client area for a
# drag with the window manager's modifier ("middle"). Prints "x y"; non-zero without frame
# extents.
drag_point() { # window, title|middle
    local frame_x frame_y width height left top extents placement
    extents=$(frame_extents "$1") || return 1
    placement=$(window_placement "$1") || return 1
    read -r left _ top _ <<<"$extents"
    read -r frame_x frame_y width height <<<"$placement"
    case $2 in
    title) echo "$((frame_x + 120)) $((frame_y + top / 2))" ;;
    middle) echo "$((frame_x + left + width / 2)) $((frame_y + top + height / 2))" ;;
    esac
}

grip_name() {
    case $1 in
    title) echo "title bar" ;;
    middle) echo "client area" ;;
    esac
}

# Prints "on it" when the pointer, at x, y, rests on the window's title bar ("title": on its
# frame, above its client area) or on its client area ("middle"), and where it is otherwise.
pointer_on_grip() { # window, title|middle, x, y
    local info client_x client_y width height where
    info=$(xwininfo -id "$1" 2>/dev/null)
    client_x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    client_y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    if ! pointer_on_window "$1"; then
        where="on another window"
    elif (($3 < client_x || $3 >= client_x + width)); then
        where="beside the client area"
    elif (($4 < client_y)); then
        where="above the client area"
    elif (($4 < client_y + height)); then
        where="in the client area"
    else
        where="below the client area"
    fi
    case $2:$where in
    "title:above the client area" | "middle:in the client area") echo "on it" ;;
    *) echo "$where ($3, $4)" ;;
    esac
}

# How far every drag goes.
drag_across=120
drag_down=90

# Drags from a point by drag_across, drag_down pixels in small steps, holding the modifier if
# one is given, and prints the window's placement while the button is still held, once it has
# stayed the same for half a second: the window manager has moved the window or refused to,
# and the program puts nothing back while a button is held. Then lets go.
drag_holding() { # window, x, y, [modifier]
    local id=$1 x=$2 y=$3 modifier=${4:-} step held
    if [ -n "$modifier" ]; then xdotool keydown "$modifier"; fi
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((x + step * drag_across / 6)) $((y + step * drag_down / 6))
        sleep 0.05
    done
    held=$(steady_placement "$id")
    xdotool mouseup 1
    if [ -n "$modifier" ]; then xdotool keyup "$modifier"; fi
    echo "$held"
}

# A drag of the window that must not move it for long, checked step by step: the pointer
# went down on the window (its title bar, or its middle with the modifier: "title" or
# "middle"); while the button was held the window manager refused the move (the window never
# left its place) or the window followed the pointer, as this window manager does
# ("refused" or "followed"); and once the button is up, the window is at its place and stays.
check_drag() { # description, window, expected placement, title|middle, refused|followed, [modifier]
    local description=$1 id=$2 expected=$3 grip=$4 outcome=$5 modifier=${6:-}
    local point x y held moved frame_x frame_y width height
    if ! point=$(drag_point "$id" "$grip"); then
        fail "$description: the window manager announces no frame extents (_NET_FRAME_EXTENTS)"
        return
    fi
    read -r x y <<<"$point"
    xdotool mousemove "$x" "$y"
    check "$description: the drag starts on the window's $(grip_name "$grip")" \
        "$(pointer_on_grip "$id" "$grip" "$x" "$y")" "on it"
    held=$(drag_holding "$id" "$x" "$y" "$modifier")
    read -r frame_x frame_y width height <<<"$expected"
    moved="$((frame_x + drag_across)) $((frame_y + drag_down)) $width $height"
    case $outcome in
    refused)
        check "$description: the window manager refuses the move (at its place while held)" \
            "$held" "$expected"
        ;;
    followed)
        check "$description: the window follows the drag while held" "$held" "$moved"
        ;;
    esac
    check_stays "$description: at its place once let go" 0.5 "$expected" window_placement "$id"
}

# A move that the window manager carries out on a program's request (xdotool windowmove),
# while a mouse button is held on the desktop so that the program cannot put the window back
# yet: checks that the window went there, then that it is back at its place once the button
# is up. The point must be bare desktop.
check_move_by_request() { # description, window, expected placement, desktop x, desktop y
    local description=$1 id=$2 expected=$3 frame_x frame_y
    read -r frame_x frame_y _ _ <<<"$expected"
    xdotool mousemove "$4" "$5" mousedown 1
    xdotool windowmove "$id" $((frame_x + 250)) $((frame_y + 200))
    check "$description: moved while a button is held" \
        "$(wait_until 10 window_moved_from "$id" "$expected" && echo moved || echo "not moved")" moved
    xdotool mouseup 1
    check_stays "$description: put back at its place once the button is up" 0.5 "$expected" \
        window_placement "$id"
}

window_moved_from() { # window, placement
    local now
    now=$(window_placement "$1") && [ "$now" != "$2" ]
}
