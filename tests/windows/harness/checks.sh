# shellcheck shell=bash
# Checks for the desktop tests: each check prints one PASS or FAIL line and counts failures;
# finish_checks ends the script with their verdict. Every wait is bounded and says what did
# not happen.

failures=0
passes=0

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
    failures=$((failures + 1))
}

check() { # description, actual, expected
    if [ "$2" == "$3" ]; then
        echo "PASS: $1"
        passes=$((passes + 1))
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

# Ends the script: a line with the verdict, and status 1 when any check failed or none ran.
finish_checks() { # what was checked, for the last line
    ((failures > 0 || passes > 0)) || fail "no check ran"
    if ((failures > 0)); then
        echo "$failures check(s) failed: $1"
        exit 1
    fi
    echo "all checks passed: $1"
    exit 0
}

# Fails and ends the script at once, where going on would only repeat the failure.
give_up() {
    fail "$*"
    finish_checks "stopped early"
}
