#!/usr/bin/env bash
# What a blind clerk hears: the program under Xvfb with Openbox and Orca, Debian's screen
# reader, driven keyboard-only (orca_test.py), on a private session bus with its own
# accessibility bus:
#   orca_test.sh path/to/rental-counter
# Needs orca, Xvfb, openbox, xdotool, dbus, at-spi2-core and gsettings (libglib2.0-bin).
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for part in checks session window_queries clerk; do
    # shellcheck source=/dev/null
    source "$here/harness/$part.sh"
done
require_tools Xvfb openbox xdotool dbus-daemon gsettings /usr/bin/orca /usr/bin/python3

orca_pid=""
stop_orca() {
    # Orca ignores SIGTERM.
    if [ -n "$orca_pid" ]; then
        kill -KILL "$orca_pid" 2>/dev/null
        wait "$orca_pid" 2>/dev/null
    fi
    orca_pid=""
}
on_exit stop_x_session
on_exit stop_orca
on_exit stop_program
start_x_session || give_up "no X session with Openbox"
start_accessibility_bus || give_up "no accessibility bus"

# Orca with settings of its own, accessibility on for the desktop.
orca_home=$x_session_dir/orca-home
mkdir -p "$orca_home/.config" "$orca_home/.local/share" "$orca_home/.cache"
export HOME=$orca_home XDG_CONFIG_HOME=$orca_home/.config XDG_DATA_HOME=$orca_home/.local/share
export XDG_CACHE_HOME=$orca_home/.cache GSETTINGS_BACKEND=keyfile
gsettings set org.gnome.desktop.interface toolkit-accessibility true
transcript=$x_session_dir/orca.log
/usr/bin/python3 "$here/orca_run.py" "$transcript" >"$x_session_dir/orca.out" 2>&1 &
orca_pid=$!
orca_is_on() { grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$transcript" 2>/dev/null; }
wait_until 60 orca_is_on || {
    cat "$x_session_dir/orca.out"
    give_up "Orca did not start"
}

start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 || give_up "the program did not start"
activate_window "$customer" || echo "NOTE: the customer window did not become active"
/usr/bin/python3 -u "$here/orca_test.py" "$transcript"
status=$?
check "every step was heard" "$status" 0
wait_for_exit
check "Exit ends the program" "$program_end" "ended with status 0"
finish_checks "what a blind clerk hears"
