# shellcheck shell=bash
# The runner on a script with a check that does not hold beside one that does.
check "a check that holds" a a
check "a check that does not hold" a b
