#!/usr/bin/env bash
# Both windows stay at their places under a real window manager on a private X server:
#   window_manager_test.sh path/to/rental-counter WINDOW_MANAGER
# WINDOW_MANAGER is one of openbox, kwin, mutter, xfwm4, metacity, icewm (see harness/session.sh).
# For each window: client size; the visible frame's top-left corner at the opening position;
# a title-bar drag and a modifier drag leave it where it was; full screen on and off, and
# maximize and restore where offered, bring it back to its place and size. Then Exit ends
# the program. The rental is typed by the tab order, never by positions of controls.
set -uo pipefail
program=$1
window_manager=$2
harness=$(cd "$(dirname "$0")" && pwd)/harness
for part in checks session window_queries clerk; do
    # shellcheck source=/dev/null
    source "$harness/$part.sh"
done
require_tools Xvfb xdotool xwininfo xprop wmctrl dbus-daemon
on_exit stop_x_session
on_exit stop_program
start_x_session "$window_manager" || give_up "no X session with $window_manager"
echo "window manager: $window_manager"

# The modifier key with which this window manager moves a window by any point of it
# (Debian's KWin 5.27 takes Meta, as GNOME's window managers do).
case $window_manager in
kwin | mutter | metacity) move_modifier=super ;;
*) move_modifier=alt ;;
esac

# Drags the window by the middle of its client area with the window manager's modifier.
modifier_drag() {
    local frame_x frame_y width height left top
    read -r frame_x frame_y width height < <(window_placement "$1")
    read -r left _ top _ < <(frame_extents "$1")
    drag_from $((frame_x + left + width / 2)) $((frame_y + top + height / 2)) "$move_modifier"
}

allows() { # window, action (FULLSCREEN, MAXIMIZE_HORZ...)
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -q "_NET_WM_ACTION_$2"
}

state_has() { # window, state (FULLSCREEN, MAXIMIZED_HORZ...)
    window_state "$1" | grep -q "_NET_WM_STATE_$2"
}

state_lacks() {
    ! state_has "$@"
}

# Asks the window manager to enter and leave a state a few times, as a user's keys or
# buttons do, and checks that the window comes back to its place and size each time.
cycle_state() { # description, window, expected placement, wmctrl properties, state
    local description=$1 id=$2 expected=$3 properties=$4 state=$5 cycle
    for cycle in 1 2 3; do
        wmctrl -i -r "$id" -b "add,$properties"
        if ! wait_until 10 state_has "$id" "$state"; then
            check "$description: the window manager enters the state (cycle $cycle)" \
                "$(window_state "$id")" "_NET_WM_STATE_$state"
            return
        fi
        wmctrl -i -r "$id" -b "remove,$properties"
        wait_until 10 state_lacks "$id" "$state" ||
            fail "$description: the window manager did not leave the state (cycle $cycle)"
        check_eventually "$description: back at its place and size (cycle $cycle)" "$expected" \
            window_placement "$id"
    done
}

# Every check that a window holds its place, for one window.
check_window_holds() { # name, window, expected placement
    local name=$1 id=$2 expected=$3
    check_eventually "$name: frame position and client size" "$expected" window_placement "$id"
    drag_title_bar "$id"
    check "$name: stays after a title-bar drag" "$(steady_placement "$id" "$expected")" "$expected"
    modifier_drag "$id"
    check "$name: stays after a $move_modifier+drag" "$(steady_placement "$id" "$expected")" "$expected"
    if allows "$id" FULLSCREEN; then
        cycle_state "$name: full screen on and off" "$id" "$expected" fullscreen FULLSCREEN
    else
        echo "NOTE: $name: $window_manager offers no full screen"
    fi
    if allows "$id" MAXIMIZE_HORZ; then
        cycle_state "$name: maximize and restore" "$id" "$expected" \
            maximized_vert,maximized_horz MAXIMIZED_HORZ
    else
        echo "NOTE: $name: $window_manager offers no maximize"
    fi
    check "$name: still at its place at the end" "$(steady_placement "$id" "$expected")" "$expected"
}

start_program || give_up "the program did not start"
check_window_holds "customer window" "$customer" "10 59 422 462"

# Ann's rental, typed by the tab order from the name field, then Calculate and Clear.
summary=$(record_ann "$customer") || give_up "the rental summary did not open"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
check_window_holds "summary window" "$summary" "440 173 343 259"

# Back in the customer window the focus is in the name field, ready for the next rental;
# Exit is the last tab stop before it.
activate_window "$customer" || echo "NOTE: the customer window did not become active"
customer_tab name exit
press_focused_button # Exit
wait_for_exit
check "Exit ends the program" "$program_end" "ended with status 0"

stop_program
finish_checks "window checks under $window_manager"
