# shellcheck shell=bash disable=SC2154 # program, customer, window_manager... come from run_in_session
# Both windows stay at their places under a real window manager, run by
#   run_in_session --wm WINDOW_MANAGER window_manager_test.sh
# with WINDOW_MANAGER one of openbox, kwin, mutter, xfwm4, metacity, icewm.
# For each window: client size; the visible frame's top-left corner at the opening position;
# a title-bar drag and a modifier drag, which the window manager refuses (or, under KWin,
# which the program undoes); full screen on and off, and maximize and restore where offered,
# bring it back to its place and size. Then Exit ends the program. The rental is typed by the
# tab order, never by positions of controls. Needs wmctrl and xmessage besides the session.
require_tools wmctrl xmessage

# The modifier key with which this window manager moves a window by any point of it
# (Debian's KWin 5.27 takes Meta, as GNOME's window managers do).
case $window_manager in
kwin | mutter | metacity) move_modifier=super ;;
*) move_modifier=alt ;;
esac

# What the window manager makes of the hint that forbids moving: all but KWin honour it and
# refuse a drag themselves; KWin lets the window follow the drag, and the program puts it back.
# Where the hint is honoured, the window manager also leaves moving out of the allowed
# actions, except IceWM, which lists it still.
drags=refused
says_move_allowed=no
case $window_manager in
kwin) drags=followed says_move_allowed=yes ;;
icewm) says_move_allowed=yes ;;
esac

allows() { # window, action (FULLSCREEN, MAXIMIZE_HORZ...)
    allowed_actions "$1" | grep -q -x "_NET_WM_ACTION_$2"
}

# The drags themselves move another program's window, which may be moved: a drag that held
# the program's window in place was a move this window manager refused or undid, not a
# gesture it ignores.
check_drags_move_a_window() {
    local other point x y before after width height
    # As wide as the program's windows, so that the title-bar drag grips its title, not a button.
    xmessage -name other-program -geometry 420x150 "another program" 2>/dev/null &
    other_pid=$!
    other=$(wait_for_window other-program other-program) || {
        # What there is instead: whether xmessage still runs, and any window of that title.
        local xmessage=ended titled
        kill -0 "$other_pid" 2>/dev/null && xmessage=runs
        titled=$(xdotool search --name '^other-program$' 2>/dev/null | tr '\n' ' ')
        fail "another program's window did not open (xmessage $xmessage; windows of its title: ${titled:-none})"
        return
    }
    for grip in title middle; do
        local modifier="" gesture="title-bar drag"
        [ "$grip" == middle ] && modifier=$move_modifier gesture="$move_modifier+drag"
        before=$(steady_placement "$other")
        point=$(drag_point "$other" "$grip") || {
            fail "another program's window: the window manager announces no frame extents"
            break
        }
        read -r x y <<<"$point"
        after=$(drag_holding "$other" "$x" "$y" "$modifier")
        read -r x y width height <<<"$before"
        check "another program's window follows the $gesture" "$after" \
            "$((x + drag_across)) $((y + drag_down)) $width $height"
    done
    kill "$other_pid" 2>/dev/null
    wait "$other_pid" 2>/dev/null
    other_pid=""
}
other_pid=""
on_exit '[ -z "$other_pid" ] || kill "$other_pid" 2>/dev/null'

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
    check "$name: $window_manager says it may be moved (_NET_WM_ALLOWED_ACTIONS)" \
        "$(allows "$id" MOVE && echo yes || echo no)" "$says_move_allowed"
    check_drag "$name, title-bar drag" "$id" "$expected" title "$drags"
    check_drag "$name, $move_modifier+drag" "$id" "$expected" middle "$drags" "$move_modifier"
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

check_drags_move_a_window
start_program || give_up "the program did not start"
check_window_holds "customer window" "$customer" "10 59 422 462"

# Ann's rental, typed by the tab order from the name field, then Calculate and Clear.
summary=$(record_ann "$customer") || give_up "the rental summary did not open"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
check_window_holds "summary window" "$summary" "440 173 343 259"

exit_by_keyboard "$customer"

