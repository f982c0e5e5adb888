#!/usr/bin/env bash
# A long day's Clear and scroll with a screen reader's bus listening: recording_bench's long-day
# cases on Xvfb (the xcb platform, where Qt's accessibility bridge runs) with Openbox, the
# accessibility bus up and a client listening to the print area's text events, as a screen
# reader does. Prints Google Benchmark's table: compare the 10th and the 10,000th.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/bench/bench/recording_bench}
for part in checks session; do
    # shellcheck source=/dev/null
    source "$root/tests/windows/harness/$part.sh"
done
listener_pid=""
trap '[ -n "$listener_pid" ] && kill "$listener_pid" 2>/dev/null; stop_x_session' EXIT
unset DBUS_SESSION_BUS_ADDRESS
start_x_session openbox 1280x1024 || give_up "no X session with Openbox"
start_accessibility_bus || give_up "no accessibility bus"
# The listener: every text insertion and name change on the bus, as a screen reader hears them.
/usr/bin/python3 -c '
import pyatspi
heard = 0
def hear(event):
    global heard
    heard += 1
for kind in ("object:text-changed:insert", "object:property-change:accessible-name"):
    pyatspi.Registry.registerEventListener(hear, kind)
pyatspi.Registry.start()
' &
listener_pid=$!
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$bench" --benchmark_filter="${BENCH_FILTER:-LongDay}" --benchmark_counters_tabular=true
