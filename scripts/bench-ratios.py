#!/usr/bin/env python3
"""Runs the arithmetic's benchmark with its cases interleaved at random and repeated, and prints
each conversion's median CPU time beside its reference's in the same run (std::from_chars for
the readers, std::to_chars at 15 digits for the number texts), the ratio of the two, and
whether the conversion keeps its bound: a short text within 5 times its reference, a pasted
megabyte within one frame (16 ms). The last line counts the cases beyond their bound.

Usage: bench-ratios.py path/to/arith_bench [repetitions]
"""
import json
import subprocess
import sys

# Each case's reference: its name with the conversion replaced.
READERS = ("BM_NumberFromTextStrict", "BM_NumberFromTextLenientWhole", "BM_MoneyFromText")
WRITERS = ("BM_TextFromNumber",)
RATIO_BOUND = 5
FRAME_NS = 16e6
NS_PER_UNIT = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def reference_of(name):
    function, _, case = name.partition("/")
    if function in READERS:
        # A reading typed in other digits is measured against the same reading in ASCII.
        ascii_case = {"persian_reading": "reading", "persian_charge": "charge"}.get(case, case)
        return "BM_from_chars/" + ascii_case
    if function in WRITERS:
        return "BM_to_chars_15_digits/" + case
    return None


def main():
    binary = sys.argv[1]
    repetitions = sys.argv[2] if len(sys.argv) > 2 else "9"
    output = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_min_time=0.1",
         f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for run in json.loads(output)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run["cpu_time"] * NS_PER_UNIT[run["time_unit"]]
    broken = 0
    print(f"{'case':50} {'ns':>11} {'reference':32} {'ns':>11} {'ratio':>6}  bound")
    for name, time in medians.items():
        reference = reference_of(name)
        if reference not in medians:
            continue
        ratio = time / medians[reference]
        if name.endswith("/megabyte"):
            kept = time <= FRAME_NS
            bound = f"{'within' if kept else 'BEYOND'} a frame (16 ms)"
        else:
            kept = ratio <= RATIO_BOUND
            bound = f"{'within' if kept else 'BEYOND'} {RATIO_BOUND}x"
        broken += not kept
        print(f"{name:50} {time:11.1f} {reference:32} {medians[reference]:11.1f} "
              f"{ratio:5.2f}x  {bound}")
    print(f"{broken} of the cases beyond their bound")


if __name__ == "__main__":
    main()
