#!/usr/bin/python3
"""One counter per desktop session: a second start hands over to the running counter.

Records Ann's rental, types and calculates a second one, makes another program's window the
active one, then starts the program again: the second start must end with status 0, leaving
one customer window and one summary, the running counter's fields, figures, printed lines and
totals as they were, and its customer window the active one. The desktop's calls to open files
or to activate an action are answered with errors. Once the clerk has closed the customer
window, a further start brings it back, active, its fields and figures empty for the next
customer, the summary's lines and totals as they were: a stray click never costs the day's
totals.

Without a session bus there is nothing to hand over to: two starts give two counters.

Run by run_in_session --a11y with a window manager: an X session, a session bus and its
accessibility bus."""

import re
import subprocess
import sys
import time

import pyatspi
from atspi_driver import (
    active_x_window,
    drive,
    shared_checks,
    start_program,
    text_of,
    wait_for,
    x_windows,
)
from checks import WAIT_SECONDS
from expected import (
    APPLICATION_ID,
    APPLICATION_PATH,
    BOB,
    CUSTOMER,
    FIELDS,
    RESULTS,
    SUMMARY,
    TOTALS,
)


def what_the_counter_holds(reader):
    """Every field, figure, printed line and total, as a screen reader reads them."""
    return {
        "fields": [text_of(reader.field(caption)) for caption in FIELDS],
        "figures": [reader.figure(window, caption).name for window, caption in RESULTS + TOTALS],
        "lines": text_of(reader.print_area()),
    }


class OtherProgram:
    """Another program's window, made the active one, as the clerk's other work would be."""

    def __init__(self):
        self.process = subprocess.Popen(["xmessage", "-name", "other-program", "another program"])
        self.window = wait_for("another program's window", lambda: (x_windows("other-program", "other-program") or [None])[0])
        self.use()

    def use(self):
        """The clerk clicks into the window's text (not its button). A click carries the time
        of the user's action; an activation by a pager (xdotool windowactivate) carries none,
        and a window manager that prevents focus stealing then dates the user's last action to
        when it gets round to it, which may be after the second start asked."""
        subprocess.run(
            ["xdotool", "mousemove", "--window", self.window, "4", "4", "click", "1"],
            check=True,
            timeout=WAIT_SECONDS,
        )
        wait_for("another program's window to be active", lambda: active_x_window() == self.window)

    def end(self):
        self.process.kill()
        self.process.wait()


def start_again(checks, case):
    """Starts the program a second time; it must hand over and end with status 0."""
    started = time.monotonic()
    process, _ = start_program({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None})
    try:
        status = process.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        status = "still running"
    print(f"NOTE: {case}: the second start ended after {time.monotonic() - started:.2f} s")
    checks.equal(f"{case}: the second start ends with status 0", status, 0)


# The calls of the desktop's application interface that the counter refuses: it opens no
# files and has no actions. Method, its arguments as gdbus takes them, the error expected.
REFUSED_CALLS = [
    ("Open", ["['file:///tmp/invoice.txt']", "{}"], "org.freedesktop.DBus.Error.NotSupported"),
    ("ActivateAction", ["'print'", "[]", "{}"], "org.freedesktop.DBus.Error.InvalidArgs"),
]


def call_error(method, arguments):
    """The D-Bus error the running counter answers the call with, or what it answered."""
    answer = subprocess.run(
        ["gdbus", "call", "--session", "--dest", APPLICATION_ID, "--object-path",
         APPLICATION_PATH, "--method", f"org.freedesktop.Application.{method}", *arguments],
        capture_output=True, text=True, timeout=WAIT_SECONDS,
    )
    if answer.returncode == 0:
        return f"no error, answered {answer.stdout.strip()!r}"
    found = re.search(r"GDBus\.Error:([\w.]+)", answer.stderr)
    return found.group(1) if found else answer.stderr.strip()


def check_refused_calls(reader, checks, customer_x, summary_x):
    """Open and ActivateAction answer with an error and leave the counter as it was."""
    before = what_the_counter_holds(reader)
    for method, arguments, error in REFUSED_CALLS:
        checks.equal(f"{method} answers with an error", call_error(method, arguments), error)
    checks.equal("after the refused calls, still one customer window", x_windows(CUSTOMER),
                 customer_x)
    checks.equal("after the refused calls, still one summary", x_windows(SUMMARY), summary_x)
    checks.equal("after the refused calls, the counter is as it was",
                 what_the_counter_holds(reader), before)


def hand_over(reader, checks):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    reader.type_rental()
    reader.press(customer, "Calculate")
    reader.press(customer, "Clear")
    wait_for("Ann's line in the summary", lambda: text_of(reader.print_area()))
    reader.type_rental(BOB)
    reader.press(customer, "Calculate")
    wait_for("Bob's invoice", lambda: reader.figure(*RESULTS[3]).name == BOB.results[3])
    before = what_the_counter_holds(reader)
    print(f"NOTE: the counter holds {before}")
    customer_x = wait_for("the customer window on the X server", lambda: x_windows(CUSTOMER))
    summary_x = wait_for("the summary on the X server", lambda: x_windows(SUMMARY))

    other = OtherProgram()
    try:
        start_again(checks, "another program active")
        checks.eventually("the running counter's customer window is active", active_x_window,
                          customer_x[0])
        checks.eventually(
            "screen readers hear the customer window become active",
            lambda: customer.getState().contains(pyatspi.STATE_ACTIVE),
            True,
        )
        checks.equal("one customer window", x_windows(CUSTOMER), customer_x)
        checks.equal("one summary", x_windows(SUMMARY), summary_x)
        checks.equal("the running counter still runs", reader.process.poll(), None)
        checks.equal("fields, figures, lines and totals are as they were",
                     what_the_counter_holds(reader), before)
        check_refused_calls(reader, checks, customer_x, summary_x)

        # The customer window closed by mistake: a further start brings it back, empty, with
        # the same ledger behind the summary's totals.
        kept = what_the_counter_holds(reader)
        subprocess.run(["wmctrl", "-i", "-c", customer_x[0]], timeout=WAIT_SECONDS)
        wait_for("the customer window to close", lambda: not x_windows(CUSTOMER))
        checks.equal("with the customer window closed, the counter still runs",
                     reader.process.poll(), None)
        other.use()
        start_again(checks, "customer window closed")
        back = wait_for("a customer window again", lambda: x_windows(CUSTOMER))
        checks.eventually("the customer window back is the active one", active_x_window, back[0])
        checks.equal("one customer window back", len(back), 1)
        checks.equal("the summary as it was", x_windows(SUMMARY), summary_x)
        checks.eventually(
            "fields and figures empty, the summary's lines and totals as they were",
            lambda: what_the_counter_holds(reader),
            {
                "fields": [""] * len(FIELDS),
                "figures": [""] * len(RESULTS) + kept["figures"][len(RESULTS):],
                "lines": kept["lines"],
            },
        )
        customer_x = back
    finally:
        other.end()

    for window in (customer_x[0], summary_x[0]):
        subprocess.run(["wmctrl", "-i", "-c", window], timeout=WAIT_SECONDS)
    checks.equal("closing both windows ends the counter", reader.wait(), 0)


def without_a_session_bus(checks):
    """Two starts without a session bus: two counters."""
    no_bus = {"DBUS_SESSION_BUS_ADDRESS": "disabled:", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None}
    counters = [start_program(no_bus)[0] for _ in range(2)]
    try:
        checks.eventually("without a session bus, two starts give two counters",
                          lambda: len(x_windows(CUSTOMER)), 2)
    finally:
        for counter in counters:
            counter.kill()
            counter.wait()


def main():
    checks = shared_checks()
    drive(checks, hand_over)
    without_a_session_bus(checks)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
