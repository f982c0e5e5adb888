# Sourced by the desktop test and the screenshot script: a private X server (Xvfb) on a
# free display with a real window manager (Openbox), stopped again by stop_x_session.
# Needs Xvfb, openbox and xprop.

x_session_xvfb_pid=""
x_session_openbox_pid=""
x_session_dir=""

# Starts Xvfb and Openbox and exports DISPLAY; returns non-zero when either fails.
start_x_session() {
    x_session_dir=$(mktemp -d)
    local number
    for number in $(seq 90 199); do
        [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ] && continue
        Xvfb ":${number}" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
            >"$x_session_dir/xvfb.log" 2>&1 &
        x_session_xvfb_pid=$!
        local tries
        for tries in $(seq 50); do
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

    openbox --sm-disable >"$x_session_dir/openbox.log" 2>&1 &
    x_session_openbox_pid=$!
    for tries in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.1
    done
    echo "x_session: Openbox did not start" >&2
    return 1
}

stop_x_session() {
    local pid
    for pid in "$x_session_openbox_pid" "$x_session_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true # its status is of no interest
        fi
    done
    x_session_openbox_pid=""
    x_session_xvfb_pid=""
    [ -n "$x_session_dir" ] && rm -rf "$x_session_dir"
    x_session_dir=""
}

# Prints the id of the visible window with exactly this title, waiting up to 10 seconds.
wait_for_window() {
    local title=$1 tries id
    for tries in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Prints "frame_x frame_y client_width client_height" of a managed window.
window_placement() {
    local id=$1 info x y width height extents left top
    info=$(xwininfo -id "$id")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
    width=$(awk '/Width:/ {print $2}' <<<"$info")
    height=$(awk '/Height:/ {print $2}' <<<"$info")
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p')
    left=$(cut -d, -f1 <<<"$extents" | tr -d ' ')
    top=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
    echo "$((x - ${left:-0})) $((y - ${top:-0})) $width $height"
}
