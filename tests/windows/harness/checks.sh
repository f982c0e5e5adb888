# shellcheck shell=bash
# Checks for the desktop tests: each check prints one PASS or FAIL line and adds it to the
# record. The verdict is read from the record when the script ends, after everything it
# started has been stopped (on_exit), so a FAIL counts wherever it is printed: in a subshell,
# in a Python drive, while tearing down. Every wait is bounded and says what did not happen.

# The record: a file unlinked at once and kept open, so that it is gone with the script and
# shared by its subshells and by the drives it runs (RENTAL_CHECKS_RECORD names it for them).
checks_record_path=$(mktemp)
exec {checks_record}>>"$checks_record_path"
rm -f "$checks_record_path"
export RENTAL_CHECKS_RECORD=/dev/fd/$checks_record
checks_finished=""
checks_teardown=()

checks_note() { # PASS or FAIL
    echo "$1" >>"/dev/fd/$checks_record"
}

# How many checks passed (PASS) or failed (FAIL) so far, wherever they ran.
checks_count() {
    grep -c -x "$1" "/dev/fd/$checks_record" || true # a count of 0 is no error
}

# Fails the test at once when one of the tools is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || give_up "$tool is not installed"
    done
}

# Waits up to $1 seconds for the command to succeed, polling every 0.1 s; the command's last
# status when the time is up.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

fail() {
    echo "FAIL: $*"
    checks_note FAIL
}

check() { # description, actual, expected
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
        checks_note PASS
    else
        fail "$1: got '$2', expected '$3'"
    fi
}

# How long check_eventually waits, in seconds.
check_seconds=10

# Like check, but waits up to check_seconds for the program and the window manager to get there.
check_eventually() { # description, expected, command...
    local description=$1 expected=$2 actual
    shift 2
    local deadline=$((SECONDS + check_seconds))
    actual=$("$@")
    while [ "$actual" != "$expected" ] && ((SECONDS < deadline)); do
        sleep 0.1
        actual=$("$@")
    done
    check "$description" "$actual" "$expected"
}

# Like check, for a state that must last: the command gives the expected text at every look
# for $2 seconds in a row (so that a second start that opens a window late, or a quit that
# comes a moment after a window closed, is seen). Waits up to check_seconds more for the state
# to come and hold; non-zero when it did not.
check_stays() { # description, seconds, expected, command...
    local description=$1 hold=$2 expected=$3 actual since=""
    shift 3
    local deadline=$((SECONDS + check_seconds)) held=no
    while :; do
        actual=$("$@")
        if [ "$actual" != "$expected" ]; then
            since=""
        elif [ -z "$since" ]; then
            since=$(checks_now)
        elif (($(checks_now) - since >= $(checks_microseconds "$hold"))); then
            held=yes
            break
        fi
        ((SECONDS < deadline + ${hold%.*})) || break
        sleep 0.1
    done
    [ "$held" == yes ] || actual="$actual, not held for $hold s"
    check "$description (held for $hold s)" "$actual" "$expected"
    [ "$held" == yes ]
}

# The present time in microseconds.
checks_now() {
    echo "${EPOCHREALTIME/[.,]/}"
}

# Seconds ("2", "0.5") in microseconds.
checks_microseconds() {
    local whole=${1%.*} fraction=""
    [[ $1 == *.* ]] && fraction=${1#*.}
    fraction=${fraction}000000
    echo $((10#${whole:-0} * 1000000 + 10#${fraction:0:6}))
}

# Runs the command when the script ends, before the verdict, newest first; a FAIL it prints
# counts like any other.
on_exit() {
    checks_teardown+=("$1")
}

checks_on_exit() {
    local status=$? index
    trap - EXIT
    for ((index = ${#checks_teardown[@]} - 1; index >= 0; index--)); do
        eval "${checks_teardown[$index]}"
    done
    [ -n "$checks_finished" ] ||
        fail "the test ended (status $status) before it had finished its checks"
    checks_verdict "${checks_finished:-stopped}"
    exit $? # a bare exit in a trap would keep the status the script ended with
}
trap checks_on_exit EXIT

# Prints the verdict line; status 1 when any check failed or none ran.
checks_verdict() { # what was checked
    local failed passed
    failed=$(checks_count FAIL)
    passed=$(checks_count PASS)
    if ((failed == 0 && passed == 0)); then
        fail "no check ran"
        failed=1
    fi
    if ((failed > 0)); then
        echo "$failed check(s) failed: $1"
        return 1
    fi
    echo "all checks passed: $1"
}

# Ends the script. The EXIT trap gives the verdict once everything is stopped; the status is
# the verdict as it stands, for a script that set a trap of its own.
finish_checks() { # what was checked, for the last line
    checks_finished=$1
    (($(checks_count FAIL) == 0 && $(checks_count PASS) > 0))
    exit
}

# Fails and ends the script at once, where going on would only repeat the failure.
give_up() {
    fail "$*"
    finish_checks "stopped early"
}
