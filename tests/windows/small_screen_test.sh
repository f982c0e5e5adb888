# shellcheck shell=bash disable=SC2154 # program, customer, window_manager... come from run_in_session
# Windows that would not fit at their opening positions open where they fit whole, and stay
# there: the program at twice the scale (QT_SCALE_FACTOR=2) on a 1280x1024 screen, where the
# customer window reaches below the bottom edge and the summary past the right edge, and where
# the summary, beside the customer window, is laid out smaller so that the customer window
# covers none of it. Run by
#   run_in_session --wm openbox|icewm small_screen_test.sh
# IceWM's taskbar makes the available area smaller than the screen.
read -r area_x area_y area_width area_height < <(work_area)
echo "available area: $area_x $area_y $area_width $area_height"

# Where a frame stands along one axis, against where it was wanted: "at its place", or moved
# only as far as the area's edge on the side it would have crossed ("against the far edge":
# moved up or left; "against the near edge": moved down or right), or "elsewhere". Give or
# take one pixel: at twice the scale Qt rounds frame sizes to whole logical pixels.
axis_fit() { # start, frame size, wanted start, area start, area size
    local start=$1 size=$2 wanted=$3 area_start=$4 area_size=$5
    local far_gap=$((area_start + area_size - (start + size)))
    if ((start - wanted <= 1 && wanted - start <= 1)); then
        echo "at its place"
    elif ((start < wanted && far_gap >= 0 && far_gap <= 1)); then
        echo "against the far edge"
    elif ((start > wanted && start - area_start <= 1 && area_start - start <= 1)); then
        echo "against the near edge"
    else
        echo "elsewhere ($start, wanted $wanted)"
    fi
}

# Checks that the window's whole frame lies inside the available area, as near to its place
# as it can be (each axis at its place or against the edge it would have crossed), and holds
# that place through a title-bar drag.
check_fits() { # name, window, wanted x, wanted y, client size, expected x fit, expected y fit
    local name=$1 id=$2 wanted_x=$3 wanted_y=$4 expected_size=$5
    local x y width height left right top bottom extents
    extents=$(frame_extents "$id") ||
        give_up "$name: $window_manager announces no frame extents (_NET_FRAME_EXTENTS)"
    read -r left right top bottom <<<"$extents"
    read -r x y width height < <(steady_placement "$id")
    local frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
    if [ "$expected_size" == smaller ]; then
        # Laid out smaller by one factor: both sides less, the proportions as they were (give
        # or take a pixel of rounding each way).
        local proportions=kept
        ((width >= 686 || height >= 518 || width * 518 - height * 686 > 1204 ||
            height * 686 - width * 518 > 1204)) && proportions="$width $height"
        check "$name: laid out smaller in proportion" "$proportions" kept
    else
        check "$name: client size at twice the scale" "$width $height" "$expected_size"
    fi
    local inside=outside
    ((x >= area_x && y >= area_y && x + frame_width <= area_x + area_width &&
        y + frame_height <= area_y + area_height)) && inside=inside
    check "$name: its whole frame lies inside the available area" "$inside" inside
    check "$name: across, nearest to its place" \
        "$(axis_fit "$x" "$frame_width" "$wanted_x" "$area_x" "$area_width")" "$6"
    check "$name: down, nearest to its place" \
        "$(axis_fit "$y" "$frame_height" "$wanted_y" "$area_y" "$area_height")" "$7"

    # Both window managers honour the hint that forbids moving.
    check_drag "$name at the fitted place, title-bar drag" "$id" "$x $y $width $height" title refused
}

start_program QT_SCALE_FACTOR=2 || give_up "the program did not start"
# Opening positions 150,885 and 6600,2595 twips are 20,118 and 880,346 pixels at 192 DPI:
# 924 pixels of client below 118 cannot end above 1024, nor 686 across from 880 before 1280.
check_fits "customer window" "$customer" 20 118 "844 924" "at its place" "against the far edge"

summary=$(record_ann "$customer") || give_up "the rental summary did not open"
check_fits "summary window" "$summary" 880 346 smaller "against the far edge" "at its place"
# The customer window's frame ends before the summary's client area begins.
read -r customer_x _ customer_width _ < <(steady_placement "$customer")
read -r customer_left customer_right _ _ < <(frame_extents "$customer")
read -r summary_x _ _ _ < <(steady_placement "$summary")
read -r summary_left _ _ _ < <(frame_extents "$summary")
customer_frame_end=$((customer_x + customer_left + customer_width + customer_right))
summary_client_start=$((summary_x + summary_left))
covered="none of it"
((summary_client_start < customer_frame_end)) &&
    covered="$((customer_frame_end - summary_client_start)) pixels"
check "summary window: the customer window covers none of it" "$covered" "none of it"

