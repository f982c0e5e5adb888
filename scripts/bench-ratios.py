#!/usr/bin/env python3
"""Runs the arithmetic's benchmark with its cases interleaved at random and repeated, and prints
each conversion's median CPU time beside its reference's in the same run (std::from_chars for
the readers, std::to_chars at 15 digits for the number texts) and the ratio of the two.

Usage: bench-ratios.py path/to/arith_bench [repetitions]
"""
import json
import subprocess
import sys

# Each case's reference: its name with the conversion replaced.
READERS = ("BM_NumberFromTextStrict", "BM_NumberFromTextLenient", "BM_MoneyFromText")
WRITERS = ("BM_TextFromNumber",)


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
            medians[run["run_name"]] = run["cpu_time"]
    print(f"{'case':45} {'ns':>9} {'reference':32} {'ns':>9} {'ratio':>6}")
    for name, time in medians.items():
        reference = reference_of(name)
        if reference in medians:
            print(f"{name:45} {time:9.1f} {reference:32} {medians[reference]:9.1f} "
                  f"{time / medians[reference]:5.2f}x")


if __name__ == "__main__":
    main()
