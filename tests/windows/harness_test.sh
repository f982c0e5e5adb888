#!/usr/bin/env bash
# The harness decides pass or fail for the desktop tests, so it is tested too: a check that
# does not hold, a wait that never ends well, a state that does not last and a sanitizer's
# report in the program's output must each fail the test; so must a FAIL printed in a
# subshell, by a Python drive or while tearing down, and a test that stops before it has
# finished; a test that checked nothing must not pass. (The runner, run_in_session, is tested
# on the scripts of runner_cases/.)
#   harness_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
broken=0

# Runs a scenario in a shell of its own and compares its exit status and the lines it printed
# that start with the given prefix.
expect() { # description, expected status, expected lines (grep pattern), scenario...
    local description=$1 status=$2 lines=$3
    shift 3
    local output actual
    output=$(bash -c "source '$here/harness/checks.sh'; source '$here/harness/clerk.sh'; $*" 2>&1)
    actual=$?
    if [ "$actual" -ne "$status" ] || ! grep -q -E "$lines" <<<"$output"; then
        echo "BROKEN: $description: status $actual, expected $status; output:"
        sed 's/^/    /' <<<"$output"
        broken=$((broken + 1))
    else
        echo "ok: $description"
    fi
}

expect "checks that hold pass" 0 "^all checks passed: x" \
    'check one a a; check two b b; finish_checks x'
expect "a check that does not hold fails the test" 1 "^FAIL: two: got 'b', expected 'c'" \
    'check one a a; check two b c; finish_checks x'
expect "the failed check is counted" 1 "^1 check\(s\) failed: x" \
    'check one a a; check two b c; finish_checks x'
expect "a test that checked nothing fails" 1 "^FAIL: no check ran" 'finish_checks x'
expect "give_up ends the test at once" 1 "^FAIL: no window" \
    'give_up "no window"; echo "went on"'
expect "a missing tool fails the test" 1 "^FAIL: no-such-tool-here is not installed" \
    'require_tools bash no-such-tool-here'
expect "wait_until gives up and says so" 0 "^gave up" \
    'wait_until 1 false || echo "gave up"; check x a a; finish_checks x'
expect "wait_until ends when the condition holds" 0 "^held" \
    'touch "'"$scratch"'/flag"; wait_until 5 test -e "'"$scratch"'/flag" && echo held; check x a a; finish_checks x'
expect "check_eventually fails when the state never comes" 1 "^FAIL: state: got 'a', expected 'b'" \
    'check_seconds=1; check_eventually state b echo a; finish_checks x'
expect "check_eventually passes once the state comes" 0 "^PASS: state" \
    'check_eventually state a echo a; finish_checks x'
expect "check_stays fails when the state changes within the time" 1 \
    "^FAIL: lasting \(held for 1 s\): got 'b, not held for 1 s', expected 'a'" \
    'check_seconds=2; rm -f "'"$scratch"'/went"; state() { [ -e "'"$scratch"'/went" ] && echo b || echo a; }
    (sleep 0.5; touch "'"$scratch"'/went") & check_stays lasting 1 a state; finish_checks x'
expect "check_stays passes once the state has held" 0 "^PASS: lasting \(held for 0.5 s\)" \
    'check_stays lasting 0.5 a echo a; finish_checks x'
expect "a FAIL printed while tearing down fails the test" 1 "^1 check\(s\) failed: x" \
    'on_exit "fail late"; check one a a; finish_checks x'
expect "a FAIL printed in a subshell fails the test" 1 "^1 check\(s\) failed: x" \
    'inside=$(fail "in a subshell"); check one a a; finish_checks x'
expect "a test that ends before finishing its checks fails" 1 \
    "^FAIL: the test ended \(status 0\) before it had finished its checks" \
    'check one a a; exit 0'
printf '=================\n==1==ERROR: AddressSanitizer: heap-use-after-free\n' >"$scratch/asan.log"
expect "a sanitizer's report in the program's output fails the test" 1 \
    "^FAIL: the program's sanitizers reported a fault" \
    'check_program_output "'"$scratch"'/asan.log"; finish_checks x'
printf 'x.cpp:3:5: runtime error: signed integer overflow\n' >"$scratch/ubsan.log"
expect "an undefined-behaviour report fails the test too" 1 \
    "^FAIL: the program's sanitizers reported a fault" \
    'check_program_output "'"$scratch"'/ubsan.log"; finish_checks x'
expect "a sanitizer's report found while tearing down fails the test" 1 \
    "^FAIL: the program's sanitizers reported a fault" \
    'on_exit "check_program_output '"$scratch"'/asan.log"; check one a a; finish_checks x'

# The Python drives' checks.
verdict() { # description, expected status, python statements
    local actual
    /usr/bin/python3 -c "import sys; sys.path.insert(0, '$here/harness')
from checks import Checks
checks = Checks()
$3
sys.exit(checks.verdict())" >"$scratch/py.log" 2>&1
    actual=$?
    if [ "$actual" -ne "$2" ]; then
        echo "BROKEN: $1: status $actual, expected $2"
        sed 's/^/    /' "$scratch/py.log"
        broken=$((broken + 1))
    else
        echo "ok: $1"
    fi
}
verdict "drives: checks that hold pass" 0 'checks.equal("one", 1, 1)'
verdict "drives: a check that does not hold fails" 1 'checks.equal("one", 1, 1); checks.equal("two", 1, 2)'
verdict "drives: a step that could not be done fails" 1 'checks.equal("one", 1, 1); checks.failure("no window")'
verdict "drives: checking nothing is no pass" 1 'pass'
verdict "drives: eventually fails when the state never comes" 1 'checks.eventually("state", lambda: 1, 2, seconds=0.2)'

# A drive run from a test's script adds its checks to the script's record.
expect "a FAIL of a drive fails the script that ran it" 1 "^1 check\(s\) failed: x" \
    'check one a a; /usr/bin/python3 -c "import sys; sys.path.insert(0, \"'"$here"'/harness\")
from checks import Checks
Checks().failure(\"in the drive\")"; finish_checks x'

if [ "$broken" -ne 0 ]; then
    echo "FAIL: $broken harness behaviour(s) broken"
    exit 1
fi
echo "the harness fails what fails and passes what passes"
