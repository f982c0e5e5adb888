#!/usr/bin/env bash
# Start-up time (fork to first window mapped) and peak memory of rental-counter beside two
# bare Qt windows, alternating runs under one Xvfb + Openbox session; prints medians and
# ratios. The fair floor is a bare window with one line of text: any window that shows text
# pays for loading the installed font set. The empty window is shown for comparison.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="$root/build/bench"
runs=${RUNS:-10}
for part in checks session; do
    # shellcheck source=/dev/null
    source "$root/tests/windows/harness/$part.sh"
done
# Set before the session starts: a half-started session still has its X server stopped.
trap stop_x_session EXIT
start_x_session || give_up "no X session with Openbox"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

results=$x_session_dir/results
mkdir -p "$results"
probe() { # name, command...
    local name=$1
    shift
    "$bench/bench/startup_probe" "$@" >>"$results/$name" 2>"$results/$name.log" ||
        give_up "$name: $(cat "$results/$name.log")"
}
candidates=(text empty program)
run() { # name
    case $1 in
    text) probe text "$bench/bench/bare_window" "Customer Information Page" ;;
    empty) probe empty "$bench/bench/bare_window" ;;
    program) probe program "$bench/main/rental-counter" ;;
    esac
}
for name in "${candidates[@]}"; do # warm the caches once each
    run "$name"
    : >"$results/$name"
done
for _ in $(seq "$runs"); do
    for name in "${candidates[@]}"; do
        run "$name"
    done
done
median() { sort -n -k"$2" "$1" | awk -v column="$2" '{ v[NR] = $column } END { print v[int((NR + 1) / 2)] }'; }
printf '%-34s %18s %18s %8s %8s\n' "median of $runs runs" "first window (ms)" \
    "peak memory (KiB)" "ms ratio" "KiB ratio"
floor_ms=$(median "$results/text" 1)
floor_kib=$(median "$results/text" 2)
for name in program text empty; do
    case $name in
    program) label="rental-counter" ;;
    text) label="bare window, one line of text" ;;
    empty) label="bare window, no text" ;;
    esac
    ms=$(median "$results/$name" 1)
    kib=$(median "$results/$name" 2)
    awk -v l="$label" -v a="$ms" -v b="$floor_ms" -v c="$kib" -v d="$floor_kib" \
        'BEGIN { printf "%-34s %18s %18s %8.2f %8.2f\n", l, a, c, a / b, c / d }'
done
echo "(ratios against the bare window with one line of text)"
