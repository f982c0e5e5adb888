#!/usr/bin/env bash
# Windows that would not fit at their opening positions open where they fit whole, and stay
# there: the program at twice the scale (QT_SCALE_FACTOR=2) on a 1280x1024 screen, where the
# customer window reaches below the bottom edge and the summary past the right edge.
#   small_screen_test.sh path/to/rental-counter [WINDOW_MANAGER]
# IceWM's taskbar makes the available area smaller than the screen.
set -uo pipefail
program=$1
window_manager=${2:-openbox}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_session.sh
source "$here/x_session.sh"
require_tools Xvfb xdotool xwininfo xprop
trap finish_x_session EXIT
start_x_session "$window_manager" 1280x1024 || exit 1
read -r area_x area_y area_width area_height < <(work_area)
echo "window manager: $window_manager, available area: $area_x $area_y $area_width $area_height"

# Prints the frame's top-left corner where the whole frame of the window fits into the
# available area nearest to the wanted one (the opening position at twice the scale).
fitted_corner() { # window, wanted x, wanted y
    local id=$1 x=$2 y=$3 width height left right top bottom
    read -r _ _ width height < <(window_placement "$id")
    read -r left right top bottom < <(frame_extents "$id")
    local frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
    ((x + frame_width > area_x + area_width)) && x=$((area_x + area_width - frame_width))
    ((y + frame_height > area_y + area_height)) && y=$((area_y + area_height - frame_height))
    ((x < area_x)) && x=$area_x
    ((y < area_y)) && y=$area_y
    echo "$x $y"
}

# Is the whole frame of the window inside the available area?
frame_inside_area() {
    local x y width height left right top bottom
    read -r x y width height < <(window_placement "$1")
    read -r left right top bottom < <(frame_extents "$1")
    ((x >= area_x && y >= area_y &&
        x + width + left + right <= area_x + area_width &&
        y + height + top + bottom <= area_y + area_height)) && echo inside || echo outside
}

# Prints "near" when the corner is the expected one give or take one pixel each way: at
# twice the scale Qt rounds frame sizes to whole logical pixels.
near() { # "x y", "x y"
    local x1 y1 x2 y2
    read -r x1 y1 <<<"$1"
    read -r x2 y2 <<<"$2"
    ((x1 - x2 <= 1 && x2 - x1 <= 1 && y1 - y2 <= 1 && y2 - y1 <= 1)) && echo near || echo "$1"
}

check_fits() { # name, window, wanted x, wanted y, client size
    local name=$1 id=$2 expected_size=$5 x y width height corner
    read -r x y width height < <(steady_placement "$id")
    check "$name: client size at twice the scale" "$width $height" "$expected_size"
    corner=$(fitted_corner "$id" "$3" "$4")
    [ "$corner" != "$3 $4" ] || echo "NOTE: $name fits at its own place here"
    check "$name: its whole frame lies inside the available area" "$(frame_inside_area "$id")" \
        inside
    check "$name: opens nearest to its place ($corner)" "$(near "$x $y" "$corner")" near

    drag_title_bar "$id"
    check "$name: stays at the fitted place after a drag" "$(steady_placement "$id")" \
        "$x $y $width $height"
}

LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$program" &
program_pid=$!
customer=$(wait_for_window "Customer Information Page") || {
    echo "FAIL: the customer information window did not open"
    exit 1
}
# Opening positions 150,885 and 6600,2595 twips are 20,118 and 880,346 pixels at 192 DPI.
check_fits "customer window" "$customer" 20 118 "844 924"

record_ann
check_fits "summary window" "$summary" 880 346 "686 518"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all small-screen checks passed"
