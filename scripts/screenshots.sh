#!/usr/bin/env bash
# Takes a PNG of each window after a typical rental (Ann's invoice calculated and recorded),
# on a private X server with Openbox: screenshots.sh [folder] (default shots/).
# Needs a built rental-counter (RENTAL_COUNTER, or build/dev/main/rental-counter), Xvfb,
# openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-shots}
program=${RENTAL_COUNTER:-$root/build/dev/main/rental-counter}
[ -x "$program" ] || { echo "screenshots.sh: no program at $program (set RENTAL_COUNTER)" >&2; exit 1; }
mkdir -p "$out"

# shellcheck source=../tests/windows/x_session.sh
source "$root/tests/windows/x_session.sh"
program_pid=""
finish() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_x_session
}
trap finish EXIT
start_x_session

LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" &
program_pid=$!
customer=$(wait_for_window "Customer Information Page")
read -r cx cy < <(xwininfo -id "$customer" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')

# Saves a window with its frame, as the window manager draws it.
shoot() {
    local fx fy width height left right top bottom
    read -r fx fy width height < <(window_placement "$1")
    IFS=, read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *//p' | tr -d ' ')
    import -window root -crop "$((width + left + right))x$((height + top + bottom))+$fx+$fy" \
        +repage "$2"
}

# Clicks the middle of the control whose client rectangle in pixels at 96 DPI is given.
click() { xdotool mousemove $(($1 + $3 / 2 + cx)) $(($2 + $4 / 2 + cy)) click 1; sleep 0.2; }
type_into() { click "$1" "$2" "$3" "$4"; xdotool type --delay 20 "$5"; }

type_into 120 64 289 25 "Ann"
type_into 120 104 289 27 "12 Harbour Road"
type_into 120 144 105 25 "7"
type_into 120 192 97 33 "3"
type_into 232 246 153 25 "12000"
type_into 232 288 153 25 "12150"
click 24 416 81 33 # Calculate
sleep 0.3
shoot "$customer" "$out/customer-information-calculated.png"

click 128 416 81 33 # Clear
summary=$(wait_for_window "Rental summary")
sleep 0.5
shoot "$customer" "$out/customer-information.png"
shoot "$summary" "$out/rental-summary.png"
import -window root "$out/desktop.png"
echo "screenshots in $out: customer-information-calculated.png customer-information.png" \
    "rental-summary.png desktop.png"
