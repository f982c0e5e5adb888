# shellcheck shell=bash
# Sourced by the desktop tests and the scripts: a private X server (Xvfb) on a free display
# with a real window manager, stopped again by stop_x_session, and the helpers that drive the
# program as a clerk would (by the tab order, never by pixel positions of controls).
# Needs Xvfb, xprop, xwininfo, xdotool, and the chosen window manager.

x_session_xvfb_pid=""
x_session_wm_pid=""
x_session_dbus_pid=""
x_session_bus_address=""
x_session_dir=""

# The program under test, once a script has started it in the background.
program_pid=""

# Stops the test with a failure when one of the tools is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "FAIL: $tool is not installed"
            exit 1
        }
    done
}

# Ends the program under test if it still runs, then the session: the scripts' EXIT trap.
finish_x_session() {
    # Its status is of no interest, also in scripts that stop at the first failure (set -e).
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" || true
        wait "$program_pid" 2>/dev/null || true
    fi
    program_pid=""
    stop_x_session
}

# Waits up to $1 seconds for the command to succeed, polling every 0.1 s.
wait_until() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# The window managers start_x_session knows, one per line.
x_session_window_managers() {
    printf '%s\n' openbox kwin mutter xfwm4 metacity icewm
}

# Starts a private session bus for the session; its address goes into
# x_session_bus_address. Not in a subshell, so that stop_x_session knows its process.
x_session_start_bus() {
    dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 \
        >"$x_session_dir/dbus.address" 3>"$x_session_dir/dbus.pid" || return 1
    x_session_dbus_pid=$(cat "$x_session_dir/dbus.pid")
    x_session_bus_address=$(cat "$x_session_dir/dbus.address")
}

x_session_wm_is_running() {
    kill -0 "$x_session_wm_pid" 2>/dev/null || return 1
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"'
}

x_session_has_panel() {
    local screen_height
    screen_height=$(xwininfo -root | awk '/Height:/ {print $2}')
    read -r _ _ _ area_height < <(work_area)
    ((area_height < screen_height))
}

# start_x_session [window manager] [screen]: starts Xvfb (default 1280x1024, 96 DPI) and the
# window manager (default openbox; see x_session_window_managers, or "none") and exports
# DISPLAY; returns non-zero when either fails. The window manager gets its own home, settings
# and session bus, so nothing of the user's desktop leaks in.
start_x_session() {
    local window_manager=${1:-openbox} screen=${2:-1280x1024}
    x_session_dir=$(mktemp -d)
    local number
    for number in $(seq 90 199); do
        [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ] && continue
        Xvfb ":${number}" -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset \
            >"$x_session_dir/xvfb.log" 2>&1 &
        x_session_xvfb_pid=$!
        for _ in $(seq 100); do
            if ! kill -0 "$x_session_xvfb_pid" 2>/dev/null; then
                break # lost the race for this display: try the next one
            fi
            if xprop -display ":${number}" -root >/dev/null 2>&1; then
                export DISPLAY=":${number}"
                break 2
            fi
            sleep 0.1
        done
        kill "$x_session_xvfb_pid" 2>/dev/null || true
        wait "$x_session_xvfb_pid" 2>/dev/null || true
        x_session_xvfb_pid=""
    done
    if [ -z "$x_session_xvfb_pid" ]; then
        echo "x_session: could not start Xvfb" >&2
        return 1
    fi
    [ "$window_manager" == none ] && return 0

    local home=$x_session_dir/home
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/runtime"
    chmod 700 "$home/runtime"
    local -a command
    case $window_manager in
    openbox) command=(openbox --sm-disable) ;;
    kwin) command=(env KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11) ;;
    mutter) command=(mutter --x11 --sm-disable) ;;
    xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
    metacity) command=(metacity --sm-disable --no-composite) ;;
    icewm) command=(icewm) ;;
    *)
        echo "x_session: unknown window manager $window_manager" >&2
        return 1
        ;;
    esac
    # The session has a bus of its own unless the caller brought one (the accessibility tests
    # do): without it, Qt and the window managers would autolaunch one that outlives the
    # session.
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
        x_session_start_bus || {
            echo "x_session: could not start a session bus" >&2
            return 1
        }
        export DBUS_SESSION_BUS_ADDRESS=$x_session_bus_address
    fi
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
        GSETTINGS_BACKEND=memory \
        "${command[@]}" >"$x_session_dir/wm.log" 2>&1 &
    x_session_wm_pid=$!
    if wait_until 30 x_session_wm_is_running; then
        # IceWM's taskbar comes a moment later and takes its strip off the available area.
        [ "$window_manager" != icewm ] || wait_until 10 x_session_has_panel ||
            echo "x_session: IceWM shows no taskbar" >&2
        return 0
    fi
    echo "x_session: $window_manager did not start:" >&2
    tail -n 20 "$x_session_dir/wm.log" >&2
    return 1
}

stop_x_session() {
    local pid
    for pid in "$x_session_wm_pid" "$x_session_dbus_pid" "$x_session_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true # its status is of no interest
        fi
    done
    x_session_wm_pid=""
    x_session_dbus_pid=""
    if [ -n "$x_session_bus_address" ]; then
        unset DBUS_SESSION_BUS_ADDRESS
    fi
    x_session_bus_address=""
    x_session_xvfb_pid=""
    [ -n "$x_session_dir" ] && rm -rf "$x_session_dir"
    x_session_dir=""
}

# Prints the id of the visible window with exactly this title, waiting up to 20 seconds.
wait_for_window() {
    local title=$1 id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Prints "left right top bottom" of the frame the window manager draws around the window.
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    [ -n "$extents" ] || extents="0,0,0,0"
    tr ',' ' ' <<<"$extents"
}

# Prints "frame_x frame_y client_width client_height" of a managed window: the top-left
# corner of the visible frame (invisible borders excluded) and the size of the client area.
window_placement() {
    local id=$1 info x y width height left top
    info=$(xwininfo -id "$id" 2>/dev/null) || return 1
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    read -r left _ top _ < <(frame_extents "$id")
    echo "$((x - left)) $((y - top)) $width $height"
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

# Makes the window active and waits for it.
activate_window() {
    xdotool windowactivate "$1" 2>/dev/null
    wait_until 10 window_is_active "$1"
}

# Prints the window's _NET_WM_STATE atoms, comma-separated (empty in the normal state).
window_state() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' '
}

# The customer information window is driven by its tab order: focus starts in the customer
# name field, and Tab visits address, car, days, start, end, Calculate, Clear and Exit, then
# the name field again.
customer_tab_stops=(name address car days start end calculate clear exit)

# Moves the focus of the active customer window from one tab stop to another with Tab.
customer_tab() { # from, to
    local from=-1 to=-1 index count=${#customer_tab_stops[@]}
    for index in "${!customer_tab_stops[@]}"; do
        [ "${customer_tab_stops[$index]}" == "$1" ] && from=$index
        [ "${customer_tab_stops[$index]}" == "$2" ] && to=$index
    done
    if ((from < 0 || to < 0)); then
        echo "customer_tab: no tab stop $1 or $2" >&2
        return 1
    fi
    local presses=$(((to - from + count) % count))
    local -a keys=()
    for ((index = 0; index < presses; index++)); do
        keys+=(Tab)
    done
    ((presses == 0)) || xdotool key --delay 30 "${keys[@]}"
}

# Types a rental into the active customer window, whose focus is in the name field, and
# leaves the focus on Calculate: name, address, car, days, start and end reading.
customer_type_rental() {
    local text
    for text in "$@"; do
        [ -n "$text" ] && xdotool type --delay 15 "$text"
        xdotool key Tab
    done
}

# Types Ann's rental into the customer window ($customer) by the tab order from the name
# field, presses Calculate and Clear, and sets summary to the rental summary's window; the
# test fails when the summary does not open. Clear leaves the customer window's focus in
# the name field, ready for the next rental.
record_ann() {
    activate_window "$customer" || echo "NOTE: the customer window did not become active"
    customer_type_rental "Ann" "12 Harbour Road" "7" "3" "12000" "12150"
    press_focused_button # Calculate
    customer_tab calculate clear
    press_focused_button # Clear
    summary=$(wait_for_window "Rental summary") || {
        echo "FAIL: the rental summary did not open"
        exit 1
    }
}

# Presses the focused button, as the space bar does.
press_focused_button() {
    xdotool key space
}

# Checks shared by the desktop tests: each prints PASS or FAIL and counts failures.
failures=0

check() { # description, actual, expected
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1: got '$2', expected '$3'"
        failures=$((failures + 1))
    fi
}

# Like check, but waits up to 10 seconds for the program and the window manager to get there.
check_eventually() { # description, expected, command...
    local description=$1 expected=$2 actual
    shift 2
    for _ in $(seq 100); do
        actual=$("$@")
        [ "$actual" == "$expected" ] && break
        sleep 0.1
    done
    check "$description" "$actual" "$expected"
}

# The window's placement once it has stayed the same for half a second, and been the expected
# one when one is given (a put-back may come a moment after a move); whatever it is after 10
# seconds.
steady_placement() { # window, [expected placement]
    local id=$1 expected=${2-} last="" now held=0
    for _ in $(seq 100); do
        now=$(window_placement "$id")
        if [ "$now" == "$last" ] && [[ -z "$expected" || "$now" == "$expected" ]]; then
            held=$((held + 1))
            ((held >= 5)) && break
        else
            held=0
            last=$now
        fi
        sleep 0.1
    done
    echo "$now"
}

# Drags from a point by 120, 90 pixels in small steps, holding the modifier if one is given.
drag_from() { # x, y, [modifier]
    local x=$1 y=$2 modifier=${3:-} step
    if [ -n "$modifier" ]; then xdotool keydown "$modifier"; fi
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((x + step * 20)) $((y + step * 15))
        sleep 0.05
    done
    xdotool mouseup 1
    if [ -n "$modifier" ]; then xdotool keyup "$modifier"; fi
}

drag_title_bar() {
    local frame_x frame_y top
    read -r frame_x frame_y _ _ < <(window_placement "$1")
    read -r _ _ top _ < <(frame_extents "$1")
    drag_from $((frame_x + 120)) $((frame_y + top / 2))
}

# Waits up to 10 seconds for the program to end; sets program_end to how it ended.
wait_for_exit() {
    program_end="still running"
    wait_until 10 bash -c "! kill -0 $program_pid 2>/dev/null" || return
    wait "$program_pid"
    program_end="ended with status $?"
    program_pid=""
}
