#!/usr/bin/python3
"""The program starts and works on a Wayland-only session: driven through the accessibility
bus (AT-SPI) as a screen reader's user would, it takes Ann's rental into the customer window's
fields by their names, Calculate and Clear print her invoice in the summary and empty the
fields, and Exit ends the program cleanly. Once with no DISPLAY at all, and once with DISPLAY
naming an X server that does not exist, where it falls back from X11 to Wayland: the program
chooses its platform itself, as on the user's desktop.

Run by run_in_session --wayland: Weston's headless backend, no X server, a session bus and
its accessibility bus."""

import re
import sys
from pathlib import Path

import pyatspi
from atspi_driver import drive, shared_checks, text_of
from expected import ANN, CUSTOMER, FIELDS


def walk(reader, checks):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    reader.type_rental()
    fields = lambda: [text_of(reader.field(caption)) for caption in FIELDS]
    checks.equal("the six fields hold the rental", fields(), [ANN.text_of(c) for c in FIELDS])
    reader.press(customer, "Calculate")
    reader.press(customer, "Clear")
    area = reader.print_area()
    checks.eventually("Calculate and Clear print Ann's invoice", lambda: text_of(area),
                      ANN.printed())
    checks.eventually("Clear empties the six fields", fields, [""] * len(FIELDS))
    reader.press(customer, "Exit")
    checks.equal("Exit ends the program with status 0", reader.wait(), 0)


def unreachable_display():
    """An X display that no server serves."""
    for number in range(500, 600):
        if not Path(f"/tmp/.X{number}-lock").exists() and not Path(
            f"/tmp/.X11-unix/X{number}"
        ).exists():
            return f":{number}"
    raise RuntimeError("every display from :500 to :599 is taken")


# What the program must not say of its platforms: it chooses Wayland itself where X cannot be
# reached, so Qt never tries its X11 plugin and fails on the terminal.
PLATFORM_TROUBLE = re.compile(
    r"could not (find|load) the Qt platform plugin|could not connect to display|qt\.qpa\.xcb"
    r"|abort|core dumped",
    re.IGNORECASE,
)


def main():
    checks = shared_checks()
    for display in (None, unreachable_display()):
        case = f"DISPLAY {display}, which no X server serves" if display else "no DISPLAY"
        print(f"--- the program on Wayland, {case}")
        reader = drive(
            checks,
            walk,
            {"QT_QPA_PLATFORM": None, "DISPLAY": display},
        )
        if reader is not None:
            trouble = [line for line in reader.output().splitlines()
                       if PLATFORM_TROUBLE.search(line)]
            checks.equal(f"{case}: the program reports no trouble with its platform", trouble, [])
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
