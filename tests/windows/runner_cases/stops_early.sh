# shellcheck shell=bash
# The runner on a script that ends the test before it is finished, status 0.
check "a check that holds" a a
exit 0
