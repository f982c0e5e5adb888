# shellcheck shell=bash
# What the window manager says of the windows on the test's X server: which window has a
# title, where its frame is, its state, which window is active. Needs xdotool, xprop, xwininfo.
# Uses checks.sh.

# A window is the counter's by its own WM_CLASS instance as well as its title: a window
# manager's frame may carry the title too (Mutter 48 draws X11 frames in a client of its own,
# mutter-x11-frames, whose frame windows repeat the client's title under their own class).
# Another program's window is named by the instance it was given (xmessage -name NAME).
counter_instance=rental-counter

# Prints the ids of the visible windows with exactly this title and WM_CLASS instance (the
# counter's unless given), one per line.
windows_titled() { # title, [instance]
    local window of_instance
    of_instance=" $(xdotool search --classname "^${2:-$counter_instance}\$" 2>/dev/null | tr '\n' ' ') "
    for window in $(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null); do
        [[ "$of_instance" == *" $window "* ]] && echo "$window"
    done
    return 0
}

# Prints the id of such a window, waiting up to 20 seconds; non-zero when there is none.
wait_for_window() { # title, [instance]
    local id
    local deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)); do
        id=$(windows_titled "$@" | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Prints "left right top bottom" of the frame the window manager draws around the window;
# non-zero, printing nothing, when the window manager has not announced it
# (_NET_FRAME_EXTENTS): a guess would put the frame, and every drag by its title bar, elsewhere.
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [[ "$extents" =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || return 1
    tr ',' ' ' <<<"$extents"
}

# Prints "frame_x frame_y client_width client_height" of a managed window: the top-left
# corner of the visible frame (invisible borders excluded) and the size of the client area;
# non-zero, printing nothing, without frame extents.
window_placement() {
    local id=$1 info extents x y width height left top
    info=$(xwininfo -id "$id" 2>/dev/null) || return 1
    extents=$(frame_extents "$id") || return 1
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    read -r left _ top _ <<<"$extents"
    echo "$((x - left)) $((y - top)) $width $height"
}

# Does the pointer rest on the window: on the window itself or on a frame around it, not on
# another window in front of it?
pointer_on_window() {
    local under id=$1 parent root
    under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while [ -n "$id" ] && ((id != root)); do
        ((under == id)) && return 0
        parent=$(xwininfo -id "$id" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        id=$parent
    done
    return 1
}

# The window's placement once it has stayed the same for half a second, and been the expected
# one when one is given (a put-back may come a moment after a move); whatever it is after 10
# seconds.
steady_placement() { # window, [expected placement]
    local id=$1 expected=${2-} last="" now since=""
    local deadline=$((SECONDS + 10))
    while ((SECONDS < deadline)); do
        now=$(window_placement "$id")
        if [ "$now" != "$last" ] || [[ -n "$expected" && "$now" != "$expected" ]]; then
            last=$now
            since=$(checks_now)
        elif (($(checks_now) - since >= 500000)); then
            break
        fi
        sleep 0.1
    done
    echo "$now"
}

# Prints "x y width height" of the screen's area that no panel covers (the whole screen
# where the window manager says nothing).
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ' ')
    if [ -z "$area" ]; then
        xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print 0, 0, w, h}'
        return
    fi
    tr ',' ' ' <<<"$area"
}

# Is the window the active one?
window_is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]
}

# Makes the window active and waits for it (10 seconds); non-zero when it did not become active.
activate_window() {
    xdotool windowactivate "$1" 2>/dev/null
    wait_until 10 window_is_active "$1"
}

# Prints the actions the window manager allows on the window (_NET_WM_ALLOWED_ACTIONS), one
# atom per line.
allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' '\n'
}

# Prints the window's _NET_WM_STATE atoms, comma-separated (empty in the normal state).
window_state() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' '
}

window_is_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}
