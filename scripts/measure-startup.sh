#!/usr/bin/env bash
# Start-up time (fork to first window mapped) and peak memory of rental-counter beside a bare
# Qt window, alternating runs under one Xvfb + Openbox session; prints medians and ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench"
runs=${RUNS:-10}
# shellcheck source=../tests/windows/x_session.sh
source "$root/tests/windows/x_session.sh"
# Set before the session starts: a half-started session still has its X server stopped.
trap stop_x_session EXIT
start_x_session
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

probe() { "$bench/bench/startup_probe" "$1" 2>/dev/null; }
probe "$bench/bench/bare_window" >/dev/null # warm the caches once each
probe "$bench/main/rental-counter" >/dev/null
: >"$x_session_dir/bare"
: >"$x_session_dir/program"
for _ in $(seq "$runs"); do
    probe "$bench/bench/bare_window" >>"$x_session_dir/bare"
    probe "$bench/main/rental-counter" >>"$x_session_dir/program"
done
median() { sort -n -k"$2" "$1" | awk -v column="$2" '{ v[NR] = $column } END { print v[int((NR + 1) / 2)] }'; }
bare_ms=$(median "$x_session_dir/bare" 1)
program_ms=$(median "$x_session_dir/program" 1)
bare_kib=$(median "$x_session_dir/bare" 2)
program_kib=$(median "$x_session_dir/program" 2)
echo "median of $runs runs    first window (ms)   peak memory (KiB)"
echo "bare Qt window          $bare_ms              $bare_kib"
echo "rental-counter          $program_ms              $program_kib"
awk -v a="$program_ms" -v b="$bare_ms" -v c="$program_kib" -v d="$bare_kib" \
    'BEGIN { printf "ratio                   %.2f                %.2f\n", a / b, c / d }'
