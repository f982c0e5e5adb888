# shellcheck shell=bash
# The desktop a test runs on, made for it and gone with it: a private X server (Xvfb) on a
# free display with a real window manager, a Wayland compositor (Weston, headless) without
# any X server, or a desktop's own Wayland compositor (KWin, Mutter) with its Xwayland; a
# private D-Bus session bus, an accessibility bus on it, and Orca listening. stop_x_session
# stops all of them. Needs Xvfb, xprop, xwininfo, dbus-daemon and the chosen window manager
# (at-spi2-core for the accessibility bus, weston, kwin_wayland, mutter, orca). Uses checks.sh.

x_session_xvfb_pid=""
x_session_wm_pid=""
x_session_weston_pid=""
x_session_dbus_pid=""
x_session_launcher_pid=""
x_session_orca_pid=""
x_session_compositor_pid=""
x_session_compositor_name=""
x_session_xwayland_pid=""
x_session_holder_pid=""
x_session_dir=""
x_session_harness=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The window managers start_x_session knows, one per line.
x_session_window_managers() {
    printf '%s\n' openbox kwin mutter xfwm4 metacity icewm
}

x_session_make_dir() {
    [ -n "$x_session_dir" ] || x_session_dir=$(mktemp -d)
}

# Starts a private session bus and exports its address, unless the caller brought one (a test
# run inside dbus-run-session). Without a bus of its own, Qt and the window managers would
# autolaunch one that outlives the test.
start_session_bus() {
    [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 0
    x_session_make_dir
    # Services the bus starts (KWin's global shortcuts, say) get its environment: a home of
    # the session's own, so that nothing is written into the user's.
    local home=$x_session_dir/bus-home
    mkdir -p "$home"
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" \
        dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=3 \
        >"$x_session_dir/dbus.address" 3>"$x_session_dir/dbus.pid" || {
        echo "x_session: could not start a session bus" >&2
        return 1
    }
    x_session_dbus_pid=$(cat "$x_session_dir/dbus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(cat "$x_session_dir/dbus.address")
    export DBUS_SESSION_BUS_ADDRESS
}

x_session_accessibility_bus_answers() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress >/dev/null 2>&1
}

# Starts the accessibility bus (at-spi-bus-launcher) on the session bus, with accessibility
# on for the desktop, and waits until it answers.
start_accessibility_bus() {
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || give_up "$launcher is not installed (at-spi2-core)"
    start_session_bus || return 1
    "$launcher" --launch-immediately >"$x_session_dir/at-spi.log" 2>&1 &
    x_session_launcher_pid=$!
    wait_until 20 x_session_accessibility_bus_answers || {
        echo "x_session: the accessibility bus did not answer" >&2
        return 1
    }
}

x_session_wm_is_running() {
    kill -0 "${x_session_wm_pid:-$x_session_compositor_pid}" 2>/dev/null || return 1
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"'
}

x_session_has_panel() {
    local screen_height area_height
    screen_height=$(xwininfo -root | awk '/Height:/ {print $2}')
    read -r _ _ _ area_height < <(work_area)
    ((area_height < screen_height))
}

# Starts Xvfb on a free display and exports DISPLAY; returns non-zero when it cannot. Xvfb
# takes the first free display itself and writes its number (-displayfd), so that tests
# starting at the same moment can never share a display, as they could when each picked a
# number by the lock files it saw.
x_session_start_xvfb() {
    local screen=$1 number=""
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -dpi 96 -nolisten tcp -noreset \
        3>"$x_session_dir/display" >"$x_session_dir/xvfb.log" 2>&1 &
    x_session_xvfb_pid=$!
    local deadline=$((SECONDS + 20))
    while ((SECONDS < deadline)) && kill -0 "$x_session_xvfb_pid" 2>/dev/null; do
        number=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$x_session_dir/display")
        if [ -n "$number" ] && xprop -display ":$number" -root >/dev/null 2>&1; then
            export DISPLAY=":$number"
            return 0
        fi
        sleep 0.1
    done
    echo "x_session: could not start Xvfb:" >&2
    cat "$x_session_dir/xvfb.log" >&2
    return 1
}

# start_x_session [window manager] [screen]: starts Xvfb (default 1280x1024, 96 DPI), a session
# bus and the window manager (default openbox; see x_session_window_managers, or "none");
# returns non-zero when one of them fails. The window manager gets its own home and settings,
# so nothing of the user's desktop leaks in.
start_x_session() {
    local window_manager=${1:-openbox} screen=${2:-1280x1024}
    x_session_make_dir
    x_session_start_xvfb "$screen" || return 1
    start_session_bus || return 1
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
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
        GSETTINGS_BACKEND=memory \
        "${command[@]}" >"$x_session_dir/wm.log" 2>&1 &
    x_session_wm_pid=$!
    if ! wait_until 30 x_session_wm_is_running; then
        echo "x_session: $window_manager did not start:" >&2
        tail -n 20 "$x_session_dir/wm.log" >&2
        return 1
    fi
    # IceWM's taskbar comes a moment later and takes its strip off the available area.
    if [ "$window_manager" == icewm ] && ! wait_until 10 x_session_has_panel; then
        echo "x_session: IceWM shows no taskbar" >&2
        return 1
    fi
}

# Starts Weston's headless backend as a Wayland-only session, with no X display to fall back
# on, and a session bus; exports WAYLAND_DISPLAY. Non-zero when it does not start.
start_wayland_session() { # [screen]
    local screen=${1:-1280x1024}
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    x_session_make_dir
    chmod 700 "$x_session_dir"
    export XDG_RUNTIME_DIR=$x_session_dir XDG_SESSION_TYPE=wayland
    weston --backend=headless-backend.so --socket=rental-wayland --width="${screen%x*}" \
        --height="${screen#*x}" --idle-time=0 --no-config >"$x_session_dir/weston.log" 2>&1 &
    x_session_weston_pid=$!
    if ! wait_until 20 test -S "$x_session_dir/rental-wayland"; then
        echo "x_session: Weston did not start:" >&2
        cat "$x_session_dir/weston.log" >&2
        return 1
    fi
    start_session_bus || return 1
    export WAYLAND_DISPLAY=rental-wayland
}

# The Wayland desktops start_wayland_desktop knows, one per line: KWin (Plasma's) and Mutter
# (GNOME's).
x_session_wayland_desktops() {
    printf '%s\n' kwin mutter
}

# Does the process run (not ended, and not a zombie waiting for its parent)?
x_session_process_runs() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
}

x_session_process_has_ended() {
    ! x_session_process_runs "$1"
}

# Has the compositor started its session, or ended without?
x_session_desktop_has_started() { # the session's file of displays
    [ -s "$1" ] || x_session_process_has_ended "$x_session_compositor_pid"
}

# start_wayland_desktop kwin|mutter [screen]: a desktop's own Wayland session, as its users
# log in to it: the compositor, headless (default 1280x1024), with the Xwayland it starts for
# X11 programs, its own home and settings, a private runtime folder and a session bus.
# The compositor runs harness/hold_session.sh as its session, which passes on the displays the
# compositor gives its session and holds the session open until stop_x_session ends it, as a
# logout does. Exports WAYLAND_DISPLAY, DISPLAY (the Xwayland) and XAUTHORITY, and the session's
# type and desktop name; returns non-zero when the compositor or its X server does not come up.
start_wayland_desktop() {
    local desktop=$1 screen=${2:-1280x1024}
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
    x_session_make_dir
    local home=$x_session_dir/home runtime=$x_session_dir/runtime
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$runtime"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR=$runtime XDG_SESSION_TYPE=wayland
    start_session_bus || return 1

    local displays=$x_session_dir/displays end_pipe=$x_session_dir/end-session
    mkfifo "$end_pipe"
    local -a session=("$x_session_harness/hold_session.sh" "$displays" "$end_pipe") command
    case $desktop in
    kwin)
        # Debian gives kwin_wayland a file capability (cap_sys_resource) that a container
        # cannot grant, so it does not start there; a copy has none. KWin knows itself by
        # the name it is started under.
        mkdir -p "$x_session_dir/bin"
        cp "$(command -v kwin_wayland)" "$x_session_dir/bin/kwin_wayland" || return 1
        x_session_compositor_name=KWin
        export XDG_CURRENT_DESKTOP=KDE
        command=("$x_session_dir/bin/kwin_wayland" --virtual --xwayland --socket rental-wayland
            --width "${screen%x*}" --height "${screen#*x}"
            --exit-with-session "$(printf '%q ' "${session[@]}")") # split as a shell splits
        ;;
    mutter)
        x_session_compositor_name=Mutter
        export XDG_CURRENT_DESKTOP=GNOME
        command=(mutter --wayland --headless --virtual-monitor "$screen"
            --wayland-display rental-wayland -- "${session[@]}")
        ;;
    *)
        echo "x_session: unknown Wayland desktop $desktop" >&2
        return 1
        ;;
    esac
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" GSETTINGS_BACKEND=memory \
        "${command[@]}" >"$x_session_dir/compositor.log" 2>&1 &
    x_session_compositor_pid=$!
    # The compositor starts its session once Xwayland is up.
    wait_until 60 x_session_desktop_has_started "$displays"
    if ! [ -s "$displays" ]; then
        echo "x_session: $x_session_compositor_name did not start its session:" >&2
        tail -n 20 "$x_session_dir/compositor.log" >&2
        return 1
    fi
    local line
    while read -r line; do
        case $line in
        DISPLAY=?*) export DISPLAY=${line#DISPLAY=} ;;
        XAUTHORITY=?*) export XAUTHORITY=${line#XAUTHORITY=} ;;
        HOLDER=?*) x_session_holder_pid=${line#HOLDER=} ;;
        esac
    done <"$displays"
    export WAYLAND_DISPLAY=rental-wayland
    if [ -z "${DISPLAY:-}" ]; then
        echo "x_session: $x_session_compositor_name named no X display for its session" >&2
        return 1
    fi
    if ! wait_until 30 x_session_wm_is_running; then
        echo "x_session: $x_session_compositor_name manages no windows on $DISPLAY:" >&2
        tail -n 20 "$x_session_dir/compositor.log" >&2
        return 1
    fi
    x_session_xwayland_pid=$(ps -o pid=,comm= --ppid "$x_session_compositor_pid" |
        awk '$2 == "Xwayland" {print $1}')
    if [ -z "$x_session_xwayland_pid" ]; then
        echo "x_session: $x_session_compositor_name runs no Xwayland" >&2
        return 1
    fi
}

# Ends the session of start_wayland_desktop as a logout does: its session command ends, and
# the compositor ends with it, taking its Xwayland along. A compositor, Xwayland or session
# command still running after that fails the test, and is stopped.
x_session_end_wayland_desktop() {
    local name=$x_session_compositor_name
    # Opened for reading and writing, the pipe takes the line without waiting for a reader:
    # a session that has ended already does not hold the test up.
    echo end 1<>"$x_session_dir/end-session"
    if ! wait_until 30 x_session_process_has_ended "$x_session_compositor_pid"; then
        fail "$name did not end with its session"
        kill -KILL "$x_session_compositor_pid" 2>/dev/null
    fi
    wait "$x_session_compositor_pid" 2>/dev/null
    local status=$?
    ((status == 0)) || echo "NOTE: $name ended with status $status"
    local pid
    for pid in "$x_session_xwayland_pid" "$x_session_holder_pid"; do
        [ -n "$pid" ] || continue
        if ! wait_until 10 x_session_process_has_ended "$pid"; then
            fail "$(ps -o comm= -p "$pid") was left running after $name ended"
            kill -KILL "$pid" 2>/dev/null
        fi
    done
}

x_session_orca_is_on() {
    grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$RENTAL_ORCA_TRANSCRIPT" 2>/dev/null
}

# Whether processes can be started in a PID namespace of their own, beside this user's others.
x_session_own_pid_namespace_works() {
    unshare --user --map-user="$(id -u)" --map-group="$(id -g)" --pid --fork --mount-proc \
        true 2>/dev/null
}

# Starts Orca, Debian's screen reader, on the session's accessibility bus with settings of its
# own and accessibility on for the desktop, speaking into its debug file (harness/orca_run.py),
# which RENTAL_ORCA_TRANSCRIPT names; waits until it says it is on. HOME and the XDG folders
# become Orca's for the rest of the test, as they would be the clerk's.
#
# Orca 43 refuses to start while any other process of the same user is named "orca" anywhere on
# the machine (it asks pgrep -u UID -x orca), whatever session that Orca belongs to. So the
# test's Orca runs in a PID namespace of its own, with the same user and its own /proc, where
# the only Orca is the test's; the session's buses and X server are reached as before. Where
# the kernel allows no such namespace, Orca runs as before and the test gives up plainly if
# another Orca of the user stops it.
start_orca() {
    local orca_home=$x_session_dir/orca-home
    mkdir -p "$orca_home/.config" "$orca_home/.local/share" "$orca_home/.cache"
    export HOME=$orca_home XDG_CONFIG_HOME=$orca_home/.config
    export XDG_DATA_HOME=$orca_home/.local/share XDG_CACHE_HOME=$orca_home/.cache
    export GSETTINGS_BACKEND=keyfile
    gsettings set org.gnome.desktop.interface toolkit-accessibility true
    export RENTAL_ORCA_TRANSCRIPT=$x_session_dir/orca.log
    local own_processes=()
    if x_session_own_pid_namespace_works; then
        # --kill-child: Orca ends with unshare, which stop_x_session ends.
        own_processes=(unshare --user --map-user="$(id -u)" --map-group="$(id -g)" --pid --fork
            --mount-proc --kill-child)
    else
        echo "NOTE: no PID namespace of its own for Orca here (unshare was refused);" \
            "another Orca of this user would stop the test's"
    fi
    "${own_processes[@]}" /usr/bin/python3 "$x_session_harness/orca_run.py" \
        "$RENTAL_ORCA_TRANSCRIPT" >"$x_session_dir/orca.out" 2>&1 &
    x_session_orca_pid=$!
    if ! wait_until 60 x_session_orca_is_on; then
        echo "x_session: Orca did not start:" >&2
        cat "$x_session_dir/orca.out" >&2
        if grep -q "Another screen reader process is already running" "$x_session_dir/orca.out"; then
            echo "x_session: another Orca of this user runs on the machine, and Orca 43 starts" \
                "no second one where it can see the first" >&2
        fi
        return 1
    fi
}

# Stops whatever start_x_session, start_wayland_session, start_wayland_desktop,
# start_accessibility_bus and start_orca started, newest first.
stop_x_session() {
    local pid
    if [ -n "$x_session_orca_pid" ]; then
        kill -KILL "$x_session_orca_pid" 2>/dev/null # Orca ignores SIGTERM
        wait "$x_session_orca_pid" 2>/dev/null
    fi
    if [ -n "$x_session_launcher_pid" ]; then
        kill "$x_session_launcher_pid" 2>/dev/null || true
        wait "$x_session_launcher_pid" 2>/dev/null || true
    fi
    x_session_launcher_pid=""
    [ -z "$x_session_compositor_pid" ] || x_session_end_wayland_desktop
    for pid in "$x_session_wm_pid" "$x_session_weston_pid" "$x_session_dbus_pid" \
        "$x_session_xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true # its status is of no interest
        fi
    done
    if [ -n "$x_session_dbus_pid" ]; then
        unset DBUS_SESSION_BUS_ADDRESS
    fi
    x_session_launcher_pid="" x_session_wm_pid="" x_session_weston_pid="" x_session_dbus_pid=""
    x_session_xvfb_pid="" x_session_orca_pid="" x_session_compositor_pid="" x_session_xwayland_pid=""
    x_session_holder_pid=""
    [ -n "$x_session_dir" ] && rm -rf "$x_session_dir"
    x_session_dir=""
}
