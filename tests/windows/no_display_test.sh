# shellcheck shell=bash disable=SC2154 # program comes from run_in_session
# The program started where there is no display to show its windows on (a text console, ssh
# without forwarding), and where the display it is given does not answer: one line on the
# terminal that says so and names what it looked for, status 1, no abort and no core dump.
# Run by run_in_session --wm none: its X server is there to name one that does answer.

# An X display that no server serves.
unserved_display() {
    local number
    for number in $(seq 500 599); do
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] || {
            echo ":$number"
            return
        }
    done
}

# Starts the program with the environment settings given (for env) and checks that it ends
# with status 1 after one line, which it leaves in $said.
said=""
start_without() { # label, settings...
    local label=$1 output status
    shift
    output=$(env -u QT_QPA_PLATFORM "$@" timeout 20 "$program" 2>&1)
    status=$?
    check "$label: the program ends with status 1" "$status" 1
    check "$label: it says so in one line" "$(printf '%s\n' "$output" | wc -l)" 1
    said=$(printf '%s\n' "$output" | tail -n 1)
}

start_without "no display" -u DISPLAY -u WAYLAND_DISPLAY
check "no display: the line names what it looked for" "$said" \
    "rental-counter: no display to show the windows on (DISPLAY is not set, WAYLAND_DISPLAY is not set)"

display=$(unserved_display)
start_without "a display that does not answer" DISPLAY="$display" WAYLAND_DISPLAY=wayland-rental-none
check "a display that does not answer: the line names both" "$said" \
    "rental-counter: no display to show the windows on (DISPLAY=$display does not answer, WAYLAND_DISPLAY=wayland-rental-none does not answer)"
