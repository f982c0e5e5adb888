#!/usr/bin/env bash
# Checks the Debian package in dist/ as an administrator would meet it:
#   deb_test.sh DIST_DIR
# lintian passes it, its program is hardened, `dpkg -i` installs it, the program starts as its
# desktop file's Exec line says under Xvfb with Openbox and shows the customer information
# window with its icon at several sizes and the class the desktop file names, and `dpkg -r`
# takes it all away again, also when a step fails. Launched through the session bus
# (gapplication launch, as desktops launch a DBusActivatable entry) it starts once: a second
# launch brings the running counter forward, as does running the program again. Every step
# that fails says so in a FAIL line. Needs root (or sudo), Xvfb, openbox, xdotool, x11-utils
# (xmessage too), imagemagick, python3, lintian, binutils, dbus and gapplication
# (libglib2.0-bin).
set -uo pipefail
dist=$1
here=$(cd "$(dirname "$0")" && pwd)
package=rental-counter
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
for part in checks session window_queries; do
    # shellcheck source=/dev/null
    source "$here/../windows/harness/$part.sh"
done

mapfile -t debs < <(find "$dist" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || give_up "${#debs[@]} packages in $dist, expected one"
deb=${debs[0]}
if dpkg -s "$package" >/dev/null 2>&1; then
    give_up "$package is installed already; remove it first (dpkg -r $package)," \
        "so that this test leaves the machine as it found it"
fi

scratch=$(mktemp -d)
installed=""
program_pid=""

# dpkg refuses at once while another dpkg or apt holds its lock: wait for it (5 minutes).
dpkg_waiting_for_lock() {
    for _ in $(seq 300); do
        if "${sudo[@]}" dpkg "$@" >"$scratch/dpkg.log" 2>&1; then
            return 0
        fi
        grep -q 'lock' "$scratch/dpkg.log" || break
        sleep 1
    done
    cat "$scratch/dpkg.log" >&2
    return 1
}
finish() {
    local pid
    for pid in "$program_pid" "${second_pid:-}" "${other_pid:-}"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    stop_x_session
    if [ -n "$installed" ] && dpkg -s "$package" >/dev/null 2>&1; then
        dpkg_waiting_for_lock -r "$package" || echo "could not remove $package" >&2
    fi
    rm -rf "$scratch"
}
on_exit finish

# No tag at all, not even an informational or a pedantic one.
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" \
    >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log"
check "lintian --pedantic has nothing to say" "$lintian_status" 0

# The hardening dpkg-buildflags asks for, read from the packaged program itself.
dpkg-deb -x "$deb" "$scratch/tree" || give_up "dpkg-deb cannot unpack $deb"
binary=$scratch/tree/usr/bin/$package
has() { # what, pattern, command...
    local what=$1 pattern=$2 output
    shift 2
    output=$("$@") # whole, so that grep -q cannot cut the command short
    if grep -q -e "$pattern" <<<"$output"; then echo yes; else echo "no ($what)"; fi
}
check "the program is position-independent (PIE)" "$(has PIE 'Type: *DYN' readelf -hW "$binary")" yes
check "the program's relocations are read-only (relro)" \
    "$(has relro GNU_RELRO readelf -lW "$binary")" yes
check "the program binds now" "$(has bindnow BIND_NOW readelf -dW "$binary")" yes
check "the program has the stack protector" \
    "$(has 'stack protector' __stack_chk_fail readelf --dyn-syms -W "$binary")" yes
check "the package depends on its fonts" \
    "$(has fonts-liberation2 fonts-liberation2 dpkg-deb -f "$deb" Depends)" yes
check "the package depends on Qt's Wayland plugin" \
    "$(has qt6-wayland qt6-wayland dpkg-deb -f "$deb" Depends)" yes

echo "installing $deb"
installed=yes
dpkg_waiting_for_lock -i "$deb" || give_up "dpkg -i failed"
mapfile -t package_files < <(dpkg -L "$package" | while read -r path; do [ -f "$path" ] && echo "$path"; done)
desktop=$(printf '%s\n' "${package_files[@]}" | grep '^/usr/share/applications/.*\.desktop$') ||
    give_up "the package installs no desktop file"
id=$(basename "$desktop" .desktop)
for path in "/usr/bin/$package" "/usr/share/metainfo/$id.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/48x48/apps/$id.png"; do
    check "$path is installed" "$([ -e "$path" ] && echo yes || echo no)" yes
done

# Started as a desktop starts it: the Exec line (it has no field codes), found on the PATH.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$desktop"; }
read -r -a exec_line <<<"$(desktop_value Exec)"
start_x_session || give_up "no X session with Openbox"
(cd / && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH=/usr/bin:/bin "${exec_line[@]}") \
    >"$scratch/program.log" 2>&1 &
program_pid=$!
if window=$(wait_for_window "Customer Information Page"); then
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    check "WM_CLASS is the desktop file's StartupWMClass" "$class" "$(desktop_value StartupWMClass)"
    mapfile -t icon_sizes < <(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)):.*/\1x\2/p')
    smallest=$(printf '%s\n' "${icon_sizes[@]}" | sort -n | head -n 1 | cut -dx -f1)
    largest=$(printf '%s\n' "${icon_sizes[@]}" | sort -n | tail -n 1 | cut -dx -f1)
    sizes_fit=yes
    if [ ${#icon_sizes[@]} -lt 3 ] || [ "${smallest:-0}" -gt 16 ] || [ "${largest:-0}" -lt 64 ]; then
        sizes_fit="no: ${#icon_sizes[@]} sizes (${icon_sizes[*]})"
    fi
    check "_NET_WM_ICON holds three sizes or more, from 16 pixels or less to 64 or more" \
        "$sizes_fit" yes
    # Each of them is the drawing the menus show at that size.
    mkdir "$scratch/installed-icons"
    for png in /usr/share/icons/hicolor/*/apps/"$id".png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        convert "$png" -depth 8 RGBA:"$scratch/installed-icons/${size%x*}.rgba" ||
            fail "cannot read the installed icon $png"
    done
    xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON >"$scratch/net_wm_icon"
    python3 "$here/window_icon_matches.py" "$scratch/net_wm_icon" "$scratch/installed-icons"
    check "the window's icons are the installed icon's drawing" "$?" 0
else
    cat "$scratch/program.log"
    fail "the installed program showed no customer information window"
fi
kill "$program_pid" 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=""

# Started as a desktop that honours DBusActivatable starts it: an Activate call to the
# application ID on the session bus (gapplication launch), for which the bus starts the program
# from the installed service file. (gio launch of the desktop file would run its Exec line.)
# Then, with another program's window active, started again twice: launched through the bus
# (which hands the call to the running counter, the name being taken) and run directly, as
# from a terminal (where the program itself must find the counter running). Each second start
# ends with 0 and brings the counter forward; no second counter opens.
bus_owner_pid() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$id" 2>/dev/null |
        awk '/uint32/ {print $2}'
}
other_pid="" second_pid=""
# Another program's window, made the active one by a click into it, as the clerk's other work
# would be: a click carries the user's time, which a window manager that prevents focus
# stealing weighs against the counter's request.
use_other_program() {
    if [ -z "$other_pid" ]; then
        xmessage -name other-program "another program" 2>/dev/null &
        other_pid=$!
        other=$(wait_for_window other-program other-program) || {
            fail "another program's window did not open"
            return 1
        }
    fi
    xdotool mousemove --window "$other" 4 4 click 1
    wait_until 10 window_is_active "$other"
    check "$1: another program's window is active first" \
        "$(window_is_active "$other" && echo active || echo "not active")" active
}
# The customer windows shown, once they have stayed the same for a second: a second counter
# may take a moment to open its window.
customer_windows() {
    windows_titled "Customer Information Page" | tr '\n' ' '
}
check_second_start() { # how it was started, its status
    check "$1 ends with status 0" "$2" 0
    check_eventually "$1 brings the counter forward" "$window" xdotool getactivewindow
    check_stays "$1 opens no second counter" 1 "$window " customer_windows
    check "$1: the first counter still holds the name" "$(bus_owner_pid)" "${program_pid:-none}"
}
# Runs the program directly a second time; second_status is its status once it has ended by
# itself (10 seconds), or "still running".
run_again() {
    (cd / && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH=/usr/bin:/bin "${exec_line[@]}") \
        >>"$scratch/program.log" 2>&1 &
    second_pid=$!
    second_status="still running"
    if wait_until 10 eval '! kill -0 "$second_pid" 2>/dev/null'; then
        wait "$second_pid"
        second_status=$?
        second_pid=""
    fi
}
# Whether the session bus started the process: it gives the services it starts their
# starter's bus.
started_by_the_bus() {
    tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -q -x DBUS_STARTER_BUS_TYPE=session
}
gapplication launch "$id"
check "a launch through D-Bus ends with status 0" "$?" 0
if window=$(wait_for_window "Customer Information Page"); then
    program_pid=$(bus_owner_pid) # ended by the trap if need be
    check "the session bus started the counter from its service file, under its application ID" \
        "$([ -n "$program_pid" ] && started_by_the_bus "$program_pid" && echo started)" started
    if use_other_program "a second launch through D-Bus"; then
        gapplication launch "$id"
        check_second_start "a second launch through D-Bus" "$?"
    fi
    if use_other_program "the program run again"; then
        run_again
        check_second_start "the program run again" "$second_status"
    fi
else
    fail "launched through D-Bus, the installed program showed no customer information window"
fi
for pid in "$second_pid" "$program_pid" "$other_pid"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null
done
program_pid="" second_pid="" other_pid=""

echo "removing $package"
dpkg_waiting_for_lock -r "$package" || fail "dpkg -r failed"
installed=""
check "$package is removed" "$(dpkg -s "$package" >/dev/null 2>&1 && echo installed || echo removed)" \
    removed
for path in "${package_files[@]}"; do
    if [ -e "$path" ]; then fail "$path is left after dpkg -r"; fi
done

finish_checks "the package: lintian clean, hardened, installs, starts from its menu entry, removes cleanly"
