# shellcheck shell=bash disable=SC2154 # program, customer, window_manager... come from run_in_session
# A window manager that keeps moving the window away again each time the program puts it back,
# run by run_in_session (--wm openbox).
# The program puts the customer window back three times, and when each put-back is undone
# right away, leaves it where the window manager wants it, so the two never fight; a move that
# comes more than a second after the last put-back is put back again. The fight is made by
# xdotool under Openbox, which carries out any program's request to move a window: it watches
# the window's moves (xev) and undoes each put-back at once. Needs xev (x11-utils).
require_tools xev

place="10 59 422 462"
start_program || give_up "the program did not start"
check_eventually "customer window at its place" "$place" window_placement "$customer"

# The client area's position at the window's place, as the window's moves report it.
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        END {print x "," y}'
}
at_place=$(client_origin "$customer")

# The fighter: reads the window's moves as the window manager reports them (synthetic
# ConfigureNotify events, in root coordinates) and writes one line for each: "put back" when
# the window arrived at its place, and then "undone" once it has moved it away again, for the
# first $5 put-backs; "moved to X,Y" otherwise. It says "listening" when it sees the property
# that fighter_listens sets on the window, once xev watches it.
fight() { # window, client position at its place "x,y", away x, away y, put-backs to undo
    local undone=0 synthetic=no line
    xev -id "$1" -event structure -event property | while read -r line; do
        if [[ $line == *"(_RENTAL_FIGHT_LISTENING)"* ]]; then
            echo "listening"
        elif [[ $line == "ConfigureNotify event,"* ]]; then
            [[ $line == *"synthetic YES"* ]] && synthetic=yes || synthetic=no
        elif [ "$synthetic" == yes ] && [[ $line =~ \(([-0-9]+),([-0-9]+)\) ]]; then
            synthetic=no
            if [ "${BASH_REMATCH[1]},${BASH_REMATCH[2]}" != "$2" ]; then
                echo "moved to ${BASH_REMATCH[1]},${BASH_REMATCH[2]}"
            else
                echo "put back"
                if ((undone < $5)); then
                    xdotool windowmove "$1" "$3" "$4"
                    undone=$((undone + 1))
                    echo "undone"
                fi
            fi
        fi
    done
}
fight_log=$x_session_dir/fight.log
fight "$customer" "$at_place" 300 300 3 >"$fight_log" 2>&1 &
fighter_pid=$!
on_exit 'kill "$fighter_pid" 2>/dev/null' # its xev ends with the X server
lines() { grep -c -x "$1" "$fight_log"; }
fighter_listens() {
    xprop -id "$customer" -f _RENTAL_FIGHT_LISTENING 8s -set _RENTAL_FIGHT_LISTENING yes
    (($(lines listening) > 0))
}
wait_until 10 fighter_listens || give_up "the fighter does not see the window's changes"
undone_count() { echo "$(lines undone) undone"; }

xdotool windowmove "$customer" 300 300
check "the window manager moved the window away" \
    "$(wait_until 10 window_moved_from "$customer" "$place" && echo moved || echo "not moved")" moved
# Where the fighter keeps the window: its client area at 300,300.
read -r left _ top _ < <(frame_extents "$customer")
away="$((300 - left)) $((300 - top)) 422 462"
# Three put-backs, each undone; then the program leaves the window where it was put, and it
# stays there long after a put-back would have come (200 ms once the move has settled).
check_eventually "three put-backs, each undone by the window manager" "3 undone" undone_count
check_stays "after three undone put-backs the window is left where the window manager put it" \
    1.5 "$away" window_placement "$customer"
check "no fourth put-back" "$(lines "put back")" 3

# More than a second after the last put-back, a new move counts afresh: the window is put back.
xdotool windowmove "$customer" 200 250
check "the window manager moved the window again, more than a second after the last put-back" \
    "$(wait_until 10 window_moved_from "$customer" "$away" && echo moved || echo "not moved")" moved
check_stays "the later move is put back" 1 "$place" window_placement "$customer"
sed 's/^/    fight: /' "$fight_log"

