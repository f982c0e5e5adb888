#!/usr/bin/env bash
# Runs atspi_test.py against the built program as a screen reader would meet it: a private
# D-Bus session with its own accessibility bus (at-spi-bus-launcher), under Xvfb with
# Openbox. atspi_test.sh path/to/rental-counter. Needs dbus, at-spi2-core, python3-pyatspi,
# xvfb, openbox and x11-utils.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
for tool in dbus-run-session Xvfb openbox xprop "$launcher" /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# Everything below runs inside a D-Bus session of its own, gone when the test ends.
if [ -z "${ATSPI_TEST_SESSION:-}" ]; then
    ATSPI_TEST_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

# shellcheck source=x_session.sh
source "$here/x_session.sh"
launcher_pid=""
finish() {
    if [ -n "$launcher_pid" ]; then
        kill "$launcher_pid" 2>/dev/null
        wait "$launcher_pid" 2>/dev/null
    fi
    stop_x_session
}
trap finish EXIT
start_x_session || exit 1

# The accessibility bus, started on this display; the program and the test find it
# through the session bus.
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=$!
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done

/usr/bin/python3 -u "$here/atspi_test.py" "$program"
