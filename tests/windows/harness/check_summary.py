#!/usr/bin/python3
"""A check for the shell scripts of the desktop tests, which drive the program by the keyboard:
the running program is on the accessibility bus once, and its rental summary, read through the
accessibility bus as a screen reader reads it, shows the line and the totals of Ann's rental
(expected.ANN) and nothing else.

    check_summary.py PID

PID is the program's process, started with accessibility on. The PASS and FAIL lines go into
the test's record; the status is the verdict."""

import sys

import pyatspi
from atspi_driver import (Failure, applications_of, program_application, shared_checks, text_of,
                          wait_for)
from expected import ANN, PRINT_AREA, SUMMARY, TOTALS
from gi.repository import GLib


def summary_window(app):
    return next(
        (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME
         and w.name == SUMMARY),
        None,
    )


def main(pid):
    checks = shared_checks()
    try:
        app = wait_for(f"the program (process {pid}) on the accessibility bus",
                       lambda: program_application(pid))
        summary = wait_for("the rental summary on the accessibility bus",
                           lambda: summary_window(app))
        # Qt's bridge registers the counter; no toolkit it loads (GTK, through Qt's GTK
        # platform theme) registers an empty twin beside it.
        checks.equal("the counter is on the accessibility bus once",
                     [a.name for a in applications_of(pid)], [app.name])
        area = wait_for("the summary's print area",
                        lambda: pyatspi.findDescendant(summary, lambda o: o.name == PRINT_AREA))
        totals = [
            wait_for(f"the total described as {caption}",
                     lambda caption=caption: pyatspi.findDescendant(
                         summary, lambda o: o.getRole() == pyatspi.ROLE_LABEL
                         and o.description == caption))
            for _, caption in TOTALS
        ]
        checks.eventually("the summary shows Ann's line", lambda: text_of(area), ANN.printed())
        checks.eventually("the summary shows her totals", lambda: [t.name for t in totals],
                          list(ANN.totals))
    except (Failure, GLib.Error) as failure:
        checks.failure(failure)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1])))
