# shellcheck shell=bash disable=SC2154 # program, customer, window_manager... come from run_in_session
# Both windows open at their places and stay there in the default sessions of the two largest
# desktops, Plasma and GNOME on Wayland, where the program takes X11 through the compositor's
# Xwayland; run by
#   run_in_session --wayland-desktop kwin|mutter --a11y wayland_desktop_test.sh
# The program chooses its platform itself, as on the clerk's desktop, where both DISPLAY and
# WAYLAND_DISPLAY answer. For each window: the visible frame's top-left corner and the client
# size, read on the X server with _NET_FRAME_EXTENTS; the hint that forbids moving, and what
# the compositor makes of it; and moves that another program requests, by xdotool windowmove
# (a ConfigureRequest) and by wmctrl (_NET_MOVERESIZE_WINDOW): each is seen to move the window
# before the window is checked to be back at its place. Ann's rental is typed by the tab
# order, Calculate and Clear; the summary shows her line and totals, read through the
# accessibility bus; Exit ends the program with status 0. Needs wmctrl and xev (x11-utils)
# besides the session.
require_tools wmctrl xev

# What the compositor makes of the hint: KWin ignores it for Qt's windows and lists moving
# among the allowed actions; Mutter leaves moving out. Both carry out moves that programs
# request, which the program then undoes.
says_move_allowed=no
[ "$window_manager" == kwin ] && says_move_allowed=yes

allows_moving() {
    allowed_actions "$1" | grep -q -x _NET_WM_ACTION_MOVE && echo yes || echo no
}

# The moves of each window as the compositor reports them to it (xev), in a log per window.
watchers=()
# shellcheck disable=SC2016 # expanded when the test ends
on_exit 'for watcher in "${watchers[@]}"; do kill "$watcher" 2>/dev/null; done'

moves_log() { # window
    echo "$x_session_dir/moves.$1"
}

watcher_listens() { # window
    xprop -id "$1" -f _RENTAL_WATCHED 8s -set _RENTAL_WATCHED yes
    grep -q _RENTAL_WATCHED "$(moves_log "$1")"
}

# Starts watching the window's moves; non-zero when the watcher does not see the window's
# changes.
watch_moves() { # window
    xev -id "$1" -event structure -event property >"$(moves_log "$1")" 2>&1 &
    watchers+=($!)
    wait_until 10 watcher_listens "$1"
}

# A mark in the window's log of moves: the moves reported after it are a step's.
moves_mark() { # window
    wc -l <"$(moves_log "$1")"
}

# The positions of the window's client area on the screen ("x,y") that the compositor reported
# since the mark (its synthetic ConfigureNotify events, which are in root coordinates), one
# per line.
moves_since() { # window, mark
    tail -n +"$(($2 + 1))" "$(moves_log "$1")" | awk '
        /^ConfigureNotify event/ { synthetic = /synthetic YES/; next }
        synthetic && match($0, /\(-?[0-9]+,-?[0-9]+\)/) {
            print substr($0, RSTART + 1, RLENGTH - 2)
            synthetic = 0
        }'
}

# The position of the window's client area on the screen, "x,y".
client_position() { # window
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
        END {print x "," y}'
}

left_its_place_since() { # window, mark, client position at its place
    moves_since "$1" "$2" | grep -q -v -x "$3"
}

# A move that another program requests, of a window at its place: the compositor reports the
# window moved away from its place, and once the move is over the window is back at its place
# and stays there.
check_move_request() { # name, window, placement, windowmove|moveresize
    local name="$1, a move requested by $4" id=$2 place=$3 request=$4 x y mark at_place
    if [ "$(steady_placement "$id" "$place")" != "$place" ]; then
        fail "$name: the window is not at its place before the request"
        return
    fi
    at_place=$(client_position "$id")
    read -r x y _ _ <<<"$place"
    x=$((x + 250)) y=$((y + 200))
    mark=$(moves_mark "$id")
    case $request in
    windowmove) xdotool windowmove "$id" "$x" "$y" ;;
    moveresize) wmctrl -i -r "$id" -e "0,$x,$y,-1,-1" ;;
    esac
    check "$name: the compositor moves the window away" \
        "$(wait_until 10 left_its_place_since "$id" "$mark" "$at_place" && echo moved ||
            echo "not moved")" moved
    check_stays "$name: back at its place" 1 "$place" window_placement "$id"
    echo "NOTE: $name: the client area went to $(moves_since "$id" "$mark" | uniq | paste -s -d ' ')"
}

# Every check that a window opens at its place and holds it, for one window.
check_window_holds() { # name, window, expected placement
    local name=$1 id=$2 place=$3 request
    check_eventually "$name: frame position and client size" "$place" window_placement "$id"
    check "$name forbids moving (_MOTIF_WM_HINTS functions)" \
        "$(xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | cut -d, -f2 | tr -d ' ')" \
        "0x3a"
    check "$name: moving among the actions $window_manager allows (_NET_WM_ALLOWED_ACTIONS)" \
        "$(allows_moving "$id")" "$says_move_allowed"
    watch_moves "$id" || give_up "$name: xev does not see the window's changes"
    for request in windowmove moveresize; do
        check_move_request "$name" "$id" "$place" "$request"
    done
}

# Accessibility on, for reading the summary; the platform left to the program.
start_program QT_QPA_PLATFORM= QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ||
    give_up "the customer window did not open on Xwayland"
check_window_holds "customer window" "$customer" "10 59 422 462"

# Ann's rental, typed by the tab order from the name field, then Calculate and Clear.
summary=$(record_ann "$customer") || give_up "the rental summary did not open"
check_eventually "summary window is active after Clear" "$summary" xdotool getactivewindow
# The summary's line and totals, as a screen reader reads them.
check_ann_summary
check_window_holds "summary window" "$summary" "440 173 343 259"

exit_by_keyboard "$customer"
