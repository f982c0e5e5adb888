#!/usr/bin/env bash
# Start-up of rental-counter beside bare Qt windows on Xvfb, under Openbox and with no window
# manager (a kiosk): the time from fork to the first painted frame with the peak memory up to
# it, and the event loop's longest stall during the start, Calculate, Clear and a second start
# (the bare window's: its start, and clicks on a button that does nothing). Runs alternate
# between the candidates; prints the median of RUNS runs (default 10), the middle half of them
# and ratios of medians. The fair floor is the bare window with one line of text: any window
# that shows text pays for loading the installed font set. The empty window is shown too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench"
runs=${RUNS:-10}
for part in checks session; do
    # shellcheck source=/dev/null
    source "$root/tests/windows/harness/$part.sh"
done
results=$(mktemp -d)
# Set before a session starts: a half-started session still has its X server stopped.
trap 'stop_x_session; rm -rf "$results"' EXIT
# Each session gets a bus of its own: the second start must find this run's counter, never
# one on the bus of the desktop the bench was started from.
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

probe_bin=$bench/bench/startup_probe
program=$bench/main/rental-counter
bare=$bench/bench/bare_window
line="Customer Information Page"
# The clerk's steps by the keyboard, in the tab order from the name field. Without a window
# manager no window gets the focus by itself: each run gives it first. The probe's shell
# expands RENTAL_WINDOW, the program's window.
# shellcheck disable=SC2016
focus='xdotool windowfocus --sync "$RENTAL_WINDOW"'
rental="xdotool type '$(printf 'Ann\t12 Harbour Road\t7\t3\t12000\t12150\t')'"
press='xdotool key space'

probe() { # file, probe arguments...
    local file=$1
    shift
    "$probe_bin" "$@" >>"$file" 2>"$file.log" || give_up "$(basename "$file"): $(cat "$file.log")"
}
run() { # session's folder, candidate
    case $2 in
    text) probe "$1/frame-text" frame "$bare" "$line" ;;
    empty) probe "$1/frame-empty" frame "$bare" ;;
    program) probe "$1/frame-program" frame "$program" ;;
    # Calculate, Tab to Clear, Clear (which opens the summary), then a second start, which
    # hands over to the running counter and ends.
    program-stalls)
        probe "$1/stalls-program" stalls "$program" -- "prep:$focus" "prep:$rental" \
            "step:$press" "prep:xdotool key Tab" "step:$press" "step:$(printf %q "$program")"
        ;;
    bare-stalls)
        probe "$1/stalls-bare" stalls "$bare" --button "$line" -- "prep:$focus" \
            "step:$press" "step:$press" "step:$press"
        ;;
    esac
}
candidates=(text empty program program-stalls bare-stalls)
for manager in openbox none; do
    start_x_session "$manager" || give_up "no X session with window manager $manager"
    dir=$results/$manager
    mkdir -p "$dir"
    for name in "${candidates[@]}"; do # warm the caches once each
        run "$dir" "$name"
    done
    rm -f "$dir"/frame-* "$dir"/stalls-*
    for _ in $(seq "$runs"); do
        for name in "${candidates[@]}"; do
            run "$dir" "$name"
        done
    done
    stop_x_session
done

# "median lower-quartile upper-quartile" of a column.
figures() { # file, column
    sort -g -k"$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c }
        END { q = int((NR + 3) / 4); print v[int((NR + 1) / 2)], v[q], v[NR + 1 - q] }'
}
# One table row: a label, then for each window manager the median, the middle half of the runs
# and the ratio of the median to the floor's.
row() { # label, file, column, floor file, floor column
    local manager median low high floor
    printf '%-37s' "$1"
    for manager in openbox none; do
        read -r median low high < <(figures "$results/$manager/$2" "$3")
        read -r floor _ < <(figures "$results/$manager/$4" "$5")
        awk -v m="$median" -v l="$low" -v h="$high" -v f="$floor" \
            'BEGIN { printf " %7s %-15s %5.2f", m, "[" l "-" h "]", (f > 0 ? m / f : 0) }'
    done
    echo
}
header() { # what is measured
    printf '\n%-37s %-29s %-29s\n' "$1" " Openbox" " no window manager"
    printf '%-37s' ""
    printf ' %7s %-15s %5s' median "[middle half]" ratio median "[middle half]" ratio
    echo
}
echo "Start-up, $runs runs of each, alternating; ratios to the bare window with one line of text"
header "first painted frame (ms from fork)"
row "rental-counter" frame-program 1 frame-text 1
row "bare window, one line of text" frame-text 1 frame-text 1
row "bare window, no text" frame-empty 1 frame-text 1
header "peak memory to that frame (KiB)"
row "rental-counter" frame-program 2 frame-text 2
row "bare window, one line of text" frame-text 2 frame-text 2
row "bare window, no text" frame-empty 2 frame-text 2
header "event loop's longest stall (ms)"
row "rental-counter: start" stalls-program 1 stalls-bare 1
row "  bare window (a button): start" stalls-bare 1 stalls-bare 1
row "rental-counter: Calculate" stalls-program 2 stalls-bare 2
row "  bare window: a click doing nothing" stalls-bare 2 stalls-bare 2
row "rental-counter: Clear" stalls-program 3 stalls-bare 3
row "  bare window: a click doing nothing" stalls-bare 3 stalls-bare 3
row "rental-counter: second start" stalls-program 4 stalls-bare 4
row "  bare window: a click doing nothing" stalls-bare 4 stalls-bare 4
echo "(a stall: how late the program answered a _NET_WM_PING sent every 2 ms, from the window's"
echo " mapping or the step's start until 500 ms after its first frame or after the step)"
