#!/usr/bin/env bash
# Runs the arithmetic fuzzer for a bounded time from the seed corpus kept in fuzz/corpus.
# New inputs go to a scratch folder so that the repository stays as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$root/build/fuzz/fuzz/arith_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 "$scratch" "$root/fuzz/corpus" 2>&1 | tee "$scratch/log" |
    grep -v '^#[0-9]'
# A finding has ended the script above with the fuzzer's status (set -e, pipefail).
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/log")
[ -n "$runs" ] && [ "$runs" -gt 0 ] || {
    echo "Fuzzing: FAIL, the fuzzer ran no input"
    exit 1
}
echo "Fuzzing: $runs inputs run in ${seconds} s from $(ls "$root/fuzz/corpus" | wc -l) seeds, no finding"
