#!/usr/bin/env bash
# Takes a PNG of each window after a typical rental (Ann's invoice calculated and recorded),
# and of the summary after a long day (ten more rentals, more lines than it shows at once, one
# with a long name), on a private X server with Openbox, typed by the tab order:
# screenshots.sh [folder] (default shots/).
# Needs a built rental-counter (RENTAL_COUNTER, or build/dev/main/rental-counter), Xvfb,
# openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-shots}
program=${RENTAL_COUNTER:-$root/build/dev/main/rental-counter}
[ -x "$program" ] || { echo "screenshots.sh: no program at $program (set RENTAL_COUNTER)" >&2; exit 1; }
mkdir -p "$out"

for part in checks session window_queries clerk; do
    # shellcheck source=/dev/null
    source "$root/tests/windows/harness/$part.sh"
done
trap 'stop_program; stop_x_session' EXIT
start_x_session || give_up "no X session with Openbox"
start_program || give_up "the program did not start"

# Saves a window with its frame, as the window manager draws it, once two pictures in a
# row are the same (the program has finished painting).
shoot() {
    local fx fy width height left right top bottom
    read -r fx fy width height < <(window_placement "$1")
    read -r left right top bottom < <(frame_extents "$1")
    local crop="$((width + left + right))x$((height + top + bottom))+$fx+$fy"
    import -window root -crop "$crop" +repage "$2"
    for _ in $(seq 20); do
        sleep 0.1
        import -window root -crop "$crop" +repage "$x_session_dir/again.png"
        compare -metric AE "$2" "$x_session_dir/again.png" null: 2>/dev/null && break
        mv "$x_session_dir/again.png" "$2"
    done
}

# Is the window drawn at its place, at its size? (What a screenshot must wait for.)
window_at() { # window, placement
    [ "$(window_placement "$1")" == "$2" ]
}

# Waits for a condition the pictures need, or gives up saying which.
must() { # what, command...
    local what=$1
    shift
    wait_until 10 "$@" || give_up "$what"
}

# Ann's rental typed by the tab order from the name field, then Calculate.
activate_window "$customer" || give_up "the customer window did not become active"
customer_type_rental "Ann" "12 Harbour Road" "7" "3" "12000" "12150"
press_focused_button # Calculate
must "the customer window is not at its place" window_at "$customer" "10 59 422 462"
shoot "$customer" "$out/customer-information-calculated.png"

customer_tab calculate clear
press_focused_button # Clear
summary=$(wait_for_window "Rental summary") || give_up "the rental summary did not open"
must "the summary is not at its place" window_at "$summary" "440 173 343 259"
must "the summary did not become active" window_is_active "$summary"
shoot "$customer" "$out/customer-information.png"
shoot "$summary" "$out/rental-summary.png"
import -window root "$out/desktop.png"

# Ten more rentals, the 9th with a long name, Dan's (161.5) the last: the summary scrolls.
for rental in 1 2 3 4 5 6 7 8 9 10; do
    name="Customer $rental" car=$rental days=1 start="" end=""
    [ "$rental" == 9 ] && name="Jean-François Lefèvre-Dubois X" car=19 days=3 start=100 end=250
    [ "$rental" == 10 ] && name="Dan" car=4 start=12000 end=12350
    activate_window "$customer" || give_up "the customer window did not become active"
    customer_type_rental "$name" "" "$car" "$days" "$start" "$end"
    press_focused_button # Calculate
    customer_tab calculate clear
    press_focused_button # Clear
    must "the summary did not become active" window_is_active "$summary"
done
shoot "$summary" "$out/rental-summary-long-day.png"
echo "screenshots in $out: customer-information-calculated.png customer-information.png" \
    "rental-summary.png desktop.png rental-summary-long-day.png"
