#!/usr/bin/env bash
# Runs atspi_test.py against the built program as a screen reader would meet it: a private
# session bus with its own accessibility bus (at-spi-bus-launcher), under Xvfb with Openbox.
#   atspi_test.sh path/to/rental-counter
# Needs dbus, at-spi2-core, python3-pyatspi, xvfb, openbox, xdotool and x11-utils.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
for part in checks session clerk; do
    # shellcheck source=/dev/null
    source "$here/harness/$part.sh"
done
require_tools Xvfb openbox xprop xdotool dbus-daemon /usr/bin/python3
on_exit stop_x_session
on_exit 'rm -f "${program_log:-}"'
start_x_session || give_up "no X session with Openbox"
start_accessibility_bus || give_up "no accessibility bus"

show=""
run_atspi_drive "every AT-SPI check above" "$here/atspi_test.py" || show=show
check_program_output $show
finish_checks "what a screen reader gets"
