#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI only.

Fills the entry fields through the editable-text interface and presses buttons through the
action interface, then checks roles, names, descriptions and relations, the events a screen
reader hears (a name change for every figure written, the inserted summary line), the alert
of a failure message and where the focus goes afterwards.

Usage: atspi_test.py path/to/rental-counter, on a D-Bus session with an accessibility bus
and an X display (atspi_test.sh sets both up).
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 30  # generous: the machine may be loaded
CUSTOMER = "Customer Information Page"
SUMMARY = "Rental summary"

# The figures a screen reader reads: window, the caption that labels and describes the
# figure, its reading after Calculate (3 days, 12000 to 12150) and after Clear.
# fmt: off
FIGURES = [
    (CUSTOMER, "Daily Charge ($39 per day)",      "117",   ""),
    (CUSTOMER, "Total mileage",                   "150",   ""),
    (CUSTOMER, "Mileage charge ($0.35 per mile)", "52.5",  ""),
    (CUSTOMER, "Total rental charge",             "169.5", ""),
    (SUMMARY,  "Total Daily Rental Income",       None,    "117"),
    (SUMMARY,  "Total Mileage Income",            None,    "52.5"),
    (SUMMARY,  "Total Rental Income",             None,    "169.5"),
]

# Failures: what the clerk types (field caption: text), the button pressed, the alert's
# message, and the control that has the focus once the alert is closed (role, name), with
# its text selected when it is a field.
FAILURES = [
    ("days rented not a number",
     {"Days rented": "x"}, "Calculate",
     "Days rented is not a number. Type the number of days, for example 3.",
     ("text", "Days rented")),
    ("odometer readings too large",
     {"Days rented": "3", "Odometer beginning reading": "1e400"}, "Calculate",
     "The odometer readings are too large to work out the mileage. "
     "Check the beginning and ending readings.",
     ("text", "Odometer beginning reading")),
    ("no calculated invoice yet",
     {}, "Clear",
     "There is no calculated invoice to record yet. Press Calculate first.",
     ("push button", "Calculate")),
]
# fmt: on

RENTAL = {
    "Customer Name": "Ann",
    "Customer Address": "1 High Street",
    "Car #": "7",
    "Days rented": "3",
    "Odometer beginning reading": "12000",
    "Odometer ending reading": "12150",
}
SUMMARY_LINE = "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n"


class Failure(Exception):
    pass


def pump():
    """Lets the accessibility events that arrived reach the listeners."""
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(what, probe):
    """Polls probe until it gives something true, or fails after WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        pump()
        try:
            value = probe()
        except GLib.Error:
            value = None  # an object went away while being read
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.02)


class Heard:
    """One event as a screen reader receives it."""

    def __init__(self, event):
        self.type = event.type
        self.role = event.source.getRoleName()
        self.name = event.source.name
        self.description = event.source.description
        self.detail1 = event.detail1
        self.text = event.any_data if isinstance(event.any_data, str) else None


class ScreenReader:
    """The program started on the accessibility bus, and everything heard from it."""

    def __init__(self, program):
        self.heard = []
        for kind in (
            "object:property-change:accessible-name",
            "object:text-changed:insert",
            "object:state-changed:focused",
        ):
            pyatspi.Registry.registerEventListener(self._hear, kind)
        environment = dict(
            os.environ,
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_QPA_PLATFORM="xcb",
            LC_ALL="C.UTF-8",
            LANG="C.UTF-8",
        )
        self.process = subprocess.Popen([program], env=environment)
        self.app = wait_for("the program on the accessibility bus", self._find_app)

    def _hear(self, event):
        try:
            self.heard.append(Heard(event))
        except GLib.Error:
            pass  # its source is gone already

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, role, title):
        def probe():
            for window in self.app:
                if window is not None and window.getRole() == role and window.name == title:
                    return window
            return None

        return wait_for(f"the {title} window (role {role})", probe)

    def control(self, window, what, matches):
        return wait_for(what, lambda: pyatspi.findDescendant(window, matches))

    def field(self, caption):
        window = self.window(pyatspi.ROLE_FRAME, CUSTOMER)
        return self.control(
            window,
            f"the field {caption}",
            lambda o: o.getRole() == pyatspi.ROLE_TEXT and o.name == caption,
        )

    def button(self, window, caption):
        return self.control(
            window,
            f"the button {caption}",
            lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == caption,
        )

    def figure(self, title, caption):
        window = self.window(pyatspi.ROLE_FRAME, title)
        return self.control(
            window,
            f"the figure described as {caption}",
            lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.description == caption,
        )

    def type_into(self, caption, text):
        field = self.field(caption)
        field.queryEditableText().setTextContents(text)
        wait_for(f"{caption} to hold {text!r}", lambda: text_of(field) == text)

    def press(self, window, caption):
        action = self.button(window, caption).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))

    def name_changes(self, caption):
        """The names announced, in order, by the figure that the caption describes."""
        return [
            heard.name
            for heard in self.heard
            if heard.type.endswith("accessible-name") and heard.description == caption
        ]

    def insertions(self, name):
        """The texts announced as inserted into the named control, in order."""
        return [
            heard.text
            for heard in self.heard
            if heard.type.startswith("object:text-changed:insert") and heard.name == name
        ]

    def focused(self):
        """The role and name of the control that last took the focus."""
        for heard in reversed(self.heard):
            if heard.type == "object:state-changed:focused" and heard.detail1 == 1:
                return (heard.role, heard.name)
        return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def equal(self, description, actual, expected):
        if actual == expected:
            self.passed += 1
            print(f"PASS: {description}")
        else:
            self.failed += 1
            print(f"FAIL: {description}: got {actual!r}, expected {expected!r}")

    def eventually(self, description, probe, expected):
        """Like equal, for a state the program and the bus get to in their own time."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            pump()
            try:
                actual = probe()
            except GLib.Error as error:
                actual = f"error: {error}"
            if actual == expected or time.monotonic() > deadline:
                return self.equal(description, actual, expected)
            time.sleep(0.02)


def relation_targets(accessible, relation):
    for found in accessible.getRelationSet():
        if found.getRelationType() == relation:
            return [found.getTarget(i).name for i in range(found.getNTargets())]
    return []


def check_figure_labels(reader, checks, title, stage):
    """Each figure: its caption labels and describes it, and its name is its figure."""
    for window, caption, after_calculate, after_clear in FIGURES:
        if window != title:
            continue
        expected = after_calculate if stage == "Calculate" else after_clear
        figure = reader.figure(window, caption)
        checks.eventually(f"{caption}: reading after {stage}", lambda: figure.name, expected)
        checks.equal(f"{caption}: role", figure.getRoleName(), "label")
        checks.equal(
            f"{caption}: labelled by its caption",
            relation_targets(figure, pyatspi.RELATION_LABELLED_BY),
            [caption],
        )
        print(f"READING after {stage}: {caption}: name {figure.name!r}, "
              f"description {figure.description!r}")


def close_alert(reader, checks, message):
    """The failure message is an alert with the clerk's words; OK closes it."""
    alert = reader.window(pyatspi.ROLE_ALERT, CUSTOMER)
    checks.eventually(
        f"alert says {message!r}",
        lambda: bool(
            pyatspi.findDescendant(
                alert, lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.name == message
            )
        ),
        True,
    )
    reader.press(alert, "OK")
    wait_for(
        "the alert to close",
        lambda: not any(
            w is not None and w.getRole() == pyatspi.ROLE_ALERT for w in reader.app
        ),
    )


def selected(field):
    text = field.queryText()
    return text.getSelection(0) if text.getNSelections() else None


def customer_figures(reader):
    return [reader.figure(CUSTOMER, caption).name for _, caption, _, _ in FIGURES[:4]]


def type_rental(reader):
    for caption, text in RENTAL.items():
        reader.type_into(caption, text)


def check_start(reader, checks, customer):
    checks.equal("customer window role", customer.getRoleName(), "frame")
    checks.eventually("focus at start", reader.focused, ("text", "Customer Name"))
    for caption in RENTAL:
        checks.equal(
            f"field {caption} labelled by its caption",
            relation_targets(reader.field(caption), pyatspi.RELATION_LABELLED_BY),
            [caption],
        )
    checks.equal("figures empty before Calculate", customer_figures(reader), [""] * 4)


def check_calculate(reader, checks, customer):
    type_rental(reader)
    reader.press(customer, "Calculate")
    for _, caption, figure, _ in FIGURES[:4]:
        checks.eventually(
            f"{caption}: announced after Calculate", lambda: reader.name_changes(caption), [figure]
        )
    check_figure_labels(reader, checks, CUSTOMER, "Calculate")

    # The same figures written again are announced again.
    reader.press(customer, "Calculate")
    for _, caption, figure, _ in FIGURES[:4]:
        checks.eventually(
            f"{caption}: announced again by a second Calculate",
            lambda: reader.name_changes(caption),
            [figure, figure],
        )


def check_failure(reader, checks, customer, failure):
    case, typed, button, message, focus = failure
    figures_before = customer_figures(reader)
    for caption, text in typed.items():
        reader.type_into(caption, text)
    reader.press(customer, button)
    close_alert(reader, checks, message)
    checks.eventually(f"{case}: focus after the alert", reader.focused, focus)
    if focus[0] == "text":
        field = reader.field(focus[1])
        checks.equal(f"{case}: the text is selected", selected(field), (0, len(text_of(field))))
    checks.equal(f"{case}: the figures are kept", customer_figures(reader), figures_before)


def check_clear(reader, checks, customer):
    type_rental(reader)
    reader.press(customer, "Calculate")
    wait_for("the third Calculate", lambda: len(reader.name_changes("Total rental charge")) == 3)
    reader.press(customer, "Clear")

    summary = reader.window(pyatspi.ROLE_FRAME, SUMMARY)
    checks.equal("summary window role", summary.getRoleName(), "frame")
    checks.eventually(
        "the summary is the active window after Clear",
        lambda: summary.getState().contains(pyatspi.STATE_ACTIVE),
        True,
    )
    area = reader.control(summary, "the print area", lambda o: o.name == "Recorded invoices")
    checks.eventually("print area text", lambda: text_of(area), SUMMARY_LINE)
    checks.eventually(
        "print area announces the inserted line",
        lambda: reader.insertions("Recorded invoices"),
        [SUMMARY_LINE],
    )
    for _, caption, after_calculate, after_clear in FIGURES:
        # Three Calculates wrote each customer figure before Clear emptied it.
        expected = [after_calculate] * 3 + [after_clear] if after_calculate else [after_clear]
        checks.eventually(
            f"{caption}: announced after Clear", lambda: reader.name_changes(caption), expected
        )
    check_figure_labels(reader, checks, CUSTOMER, "Clear")
    check_figure_labels(reader, checks, SUMMARY, "Clear")

    # Back in the customer window (the window manager activates it, as a click on it
    # would), the clerk starts the next rental with its name.
    subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{CUSTOMER}$"]
        + ["windowactivate", "--sync"],
        check=True,
        timeout=WAIT_SECONDS,
    )
    checks.eventually(
        "customer window active again",
        lambda: customer.getState().contains(pyatspi.STATE_ACTIVE),
        True,
    )
    checks.eventually(
        "focus when the clerk comes back after Clear", reader.focused, ("text", "Customer Name")
    )


def main(program):
    checks = Checks()
    reader = ScreenReader(program)
    try:
        customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
        check_start(reader, checks, customer)
        check_calculate(reader, checks, customer)
        for failure in FAILURES[:2]:
            check_failure(reader, checks, customer, failure)
        check_clear(reader, checks, customer)
        check_failure(reader, checks, customer, FAILURES[2])  # Clear right after a recording
        reader.press(customer, "Exit")
        checks.equal("Exit ends the program", reader.process.wait(timeout=WAIT_SECONDS), 0)
    except (Failure, GLib.Error, subprocess.SubprocessError) as failure:
        checks.failed += 1
        print(f"FAIL: {failure}")
    finally:
        if reader.process.poll() is None:
            reader.process.kill()
            reader.process.wait()
    print(f"{checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
