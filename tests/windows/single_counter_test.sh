#!/usr/bin/env bash
# One counter per desktop session, under a real window manager:
#   single_counter_test.sh path/to/rental-counter WINDOW_MANAGER
# With a session bus, a second start hands over to the running counter and brings it forward
# (single_counter_drive.py, through AT-SPI); without one, two starts give two counters.
# Needs Xvfb, the window manager, xdotool, wmctrl, x11-utils (xmessage), dbus, at-spi2-core
# and python3-pyatspi.
set -uo pipefail
program=$1
window_manager=$2
here=$(cd "$(dirname "$0")" && pwd)
for part in checks session window_queries clerk; do
    # shellcheck source=/dev/null
    source "$here/harness/$part.sh"
done
require_tools Xvfb xdotool wmctrl xmessage dbus-daemon gdbus /usr/bin/python3
on_exit stop_x_session
on_exit 'rm -f "${program_log:-}"'
on_exit stop_program
start_x_session "$window_manager" || give_up "no X session with $window_manager"
start_accessibility_bus || give_up "no accessibility bus"
echo "window manager: $window_manager"

show=""
run_atspi_drive "every check of the hand-over above" "$here/single_counter_drive.py" || show=show
check_program_output $show

# Without a session bus there is nothing to hand over to: each start is a counter.
no_bus=DBUS_SESSION_BUS_ADDRESS=disabled:
start_program "$no_bus" || give_up "the program did not start without a session bus"
first_pid=$program_pid first_log=$program_log
start_program "$no_bus" || give_up "the program did not start a second time without a session bus"
check_eventually "without a session bus, two starts give two counters" 2 \
    bash -c "xdotool search --onlyvisible --name '^Customer Information Page\$' | wc -l"
stop_program
program_pid=$first_pid program_log=$first_log
stop_program
finish_checks "one counter per session under $window_manager"
