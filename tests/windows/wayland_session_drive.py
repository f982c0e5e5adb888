#!/usr/bin/python3
"""Drives the program on a Wayland session through the accessibility bus, as a screen
reader's user would: types Ann's rental into the customer window's fields by their names,
presses Calculate and Clear, checks the summary's printed line and the emptied fields, then
presses Exit and checks that the program ends cleanly. Prints one PASS or FAIL line per
check; exits non-zero when any check failed.

Usage: wayland_session_drive.py path/to/rental-counter LOG [DISPLAY], with WAYLAND_DISPLAY,
the session bus and its accessibility bus set up (wayland_test.sh does); DISPLAY, when given,
is set for the program (an X server that cannot be reached, say)."""

import sys

import pyatspi

from atspi_driver import CUSTOMER, RENTAL, SUMMARY_LINE, run_drive, text_of


def walk(reader, checks):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    reader.type_rental()
    fields = lambda: [text_of(reader.field(caption)) for caption in RENTAL]
    checks.equal("the six fields hold the rental", fields(), list(RENTAL.values()))
    reader.press(customer, "Calculate")
    reader.press(customer, "Clear")
    area = reader.print_area()
    checks.eventually("Calculate and Clear print Ann's invoice", lambda: text_of(area),
                      SUMMARY_LINE)
    checks.eventually("Clear empties the six fields", fields, [""] * len(RENTAL))
    reader.press(customer, "Exit")
    checks.equal("Exit ends the program with status 0", reader.wait(), 0)


if __name__ == "__main__":
    program, log = sys.argv[1:3]
    display = sys.argv[3] if len(sys.argv) > 3 else None
    # The program chooses its platform itself, as on the user's desktop.
    sys.exit(run_drive(walk, program, {"QT_QPA_PLATFORM": None, "DISPLAY": display}, log))
