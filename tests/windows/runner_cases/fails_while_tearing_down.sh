# shellcheck shell=bash
# The runner on a script whose only failure comes while the runner tears the session down.
check "a check that holds" a a
on_exit 'fail "a fault found while tearing down"'
