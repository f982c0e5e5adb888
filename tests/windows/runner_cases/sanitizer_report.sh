# shellcheck shell=bash
# The runner on a script whose program reported a fault in its output, found by the runner's
# scan at the end.
check "a check that holds" a a
printf '=================\n==1==ERROR: AddressSanitizer: heap-use-after-free\n' >"$(new_program_log)"
