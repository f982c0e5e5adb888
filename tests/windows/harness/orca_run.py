#!/usr/bin/python3
"""Runs Orca, Debian's screen reader, for a test: speech on, but without speech-dispatcher (its
client cannot be imported), so that Orca writes every utterance to its debug file as SPEECH
OUTPUT instead of speaking it; and that file written line by line, so that a test can wait for
an utterance instead of for a burst of buffered lines.

Usage: orca_run.py DEBUG_FILE (in a session with an accessibility bus)."""

import builtins
import runpy
import sys

debug_file = sys.argv[1]

# "import speechd" now fails: Orca reports "SPEECH: Not available" and goes on.
sys.modules["speechd"] = None

real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv = ["/usr/bin/orca", "--debug-file=" + debug_file]
runpy.run_path("/usr/bin/orca", run_name="__main__")
