#!/usr/bin/env bash
# The runner's Wayland desktops (run_in_session --wayland-desktop) leave nothing running:
# for each compositor, the runner on a script that passes, one with a check that does not
# hold and one that gives up in the middle (runner_cases/wayland_desktop.sh). After each, the
# runner's status and failures are the script's own, and the compositor, its Xwayland and its
# session command, as the script saw them, have ended.
#   wayland_desktop_teardown_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
broken=0

# Does the process still run: there, not a zombie, and still the program it was?
still_runs() { # pid, program name
    local state
    state=$(ps -o stat=,comm= -p "$1" 2>/dev/null) || return 1
    [[ $state != Z* && $state == *" $2" ]]
}

for desktop in kwin mutter; do
    compositor=mutter
    [ "$desktop" == kwin ] && compositor=kwin_wayland
    # The process the script saw (by its name in the file) and the program it runs.
    processes=("compositor $compositor" "Xwayland Xwayland" "session hold_session.sh")
    # How the script ends, the runner's status, and the failures it reports: the script's
    # own, nothing from the teardown.
    for outcome in pass fail give-up; do
        case $outcome in
        pass) expected=0 failures="" ;;
        fail) expected=1 failures="FAIL: a check that does not hold: got 'a', expected 'b'" ;;
        give-up) expected=1 failures="FAIL: the script gives up in the middle" ;;
        esac
        rm -f "$scratch/pids"
        "$here/run_in_session" --wayland-desktop "$desktop" \
            "$here/runner_cases/wayland_desktop.sh" "$scratch/pids" "$outcome" >"$scratch/log" 2>&1
        status=$?
        problems=()
        ((status == expected)) || problems+=("the runner ended with status $status, not $expected")
        reported=$(grep '^FAIL' "$scratch/log")
        [ "$reported" == "$failures" ] || problems+=("it reported '$reported', not '$failures'")
        for process in "${processes[@]}"; do
            read -r name program <<<"$process"
            pid=$(awk -v name="$name" '$1 == name {print $2}' "$scratch/pids" 2>/dev/null)
            if [ -z "$pid" ]; then
                problems+=("the script saw no $name")
            elif still_runs "$pid" "$program"; then
                problems+=("$program ($pid) still runs")
                kill -KILL "$pid"
            fi
        done
        if ((${#problems[@]} > 0)); then
            echo "BROKEN: $desktop, a script that ends with $outcome:"
            printf '    %s\n' "${problems[@]}"
            echo "  its run:"
            sed 's/^/    /' "$scratch/log"
            broken=$((broken + 1))
        else
            echo "ok: $desktop, a script that ends with $outcome: status $status, nothing left running"
        fi
    done
done

if ((broken > 0)); then
    echo "FAIL: $broken run(s) of the runner's Wayland desktops went wrong"
    exit 1
fi
echo "the runner's Wayland desktops end with their tests"
