"""Drives rental-counter through AT-SPI, the accessibility bus, as a screen reader's user does:
finds windows and controls by role and name, types into fields through the editable-text
interface, presses buttons through their "Press" action, and keeps what a screen reader
hears. Shared by the AT-SPI, Wayland and Orca tests; run with the system /usr/bin/python3
(python3-pyatspi). Every wait is bounded and fails saying what did not happen."""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 30  # generous: the machine may be loaded
CUSTOMER = "Customer Information Page"
SUMMARY = "Rental summary"

# Ann's rental, field caption by field caption, and the line it prints in the summary.
RENTAL = {
    "Customer Name": "Ann",
    "Customer Address": "12 Harbour Road",
    "Car #": "7",
    "Days rented": "3",
    "Odometer beginning reading": "12000",
    "Odometer ending reading": "12150",
}
SUMMARY_LINE = "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n"


class Failure(Exception):
    """A step that could not be done: the check that needed it fails."""


def pump():
    """Lets the accessibility events that arrived reach the listeners."""
    while GLib.MainContext.default().iteration(False):
        pass


def wait_for(what, probe, seconds=WAIT_SECONDS):
    """Polls probe until it gives something true; raises Failure after the given seconds."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            value = probe()
        except GLib.Error:
            value = None  # an object went away while being read
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(0.02)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def selected(field):
    """The selected range of a field's text, or None."""
    text = field.queryText()
    return text.getSelection(0) if text.getNSelections() else None


def relation_targets(accessible, relation):
    for found in accessible.getRelationSet():
        if found.getRelationType() == relation:
            return [found.getTarget(i).name for i in range(found.getNTargets())]
    return []


class Heard:
    """One event as a screen reader receives it."""

    def __init__(self, event):
        self.type = event.type
        self.role = event.source.getRoleName()
        self.name = event.source.name
        self.description = event.source.description
        self.detail1 = event.detail1
        self.text = event.any_data if isinstance(event.any_data, str) else None


class Program:
    """The program started on the accessibility bus, and everything heard from it since.

    Event counts are taken from a mark (mark()) set before a step, never from the start, so
    that a step is judged by what it alone caused."""

    EVENTS = (
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "object:text-changed:insert",
        "object:state-changed:focused",
    )

    def __init__(self, command, environment=None, log=None):
        self.heard = []
        for kind in self.EVENTS:
            pyatspi.Registry.registerEventListener(self._hear, kind)
        settings = dict(
            os.environ,
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_QPA_PLATFORM="xcb",
            LC_ALL="C.UTF-8",
            LANG="C.UTF-8",
        )
        settings.update(environment or {})
        settings = {name: value for name, value in settings.items() if value is not None}
        self._log = open(log, "wb") if log else None
        self.process = subprocess.Popen(
            [command], env=settings, stdout=self._log, stderr=subprocess.STDOUT if log else None
        )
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

    def end(self):
        """Ends the program if it still runs (after a failure)."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self._log:
            self._log.close()

    def wait(self):
        """The program's exit status once it has ended by itself."""
        return self.process.wait(timeout=WAIT_SECONDS)

    # Finding windows and controls.

    def windows(self, role=None):
        return [w for w in self.app if w is not None and (role is None or w.getRole() == role)]

    def window(self, role, title):
        return wait_for(
            f"the {title} window (role {role})",
            lambda: next((w for w in self.windows(role) if w.name == title), None),
        )

    def control(self, window, what, matches):
        return wait_for(what, lambda: pyatspi.findDescendant(window, matches))

    def field(self, caption):
        return self.control(
            self.window(pyatspi.ROLE_FRAME, CUSTOMER),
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
        """The result or total label that the caption describes."""
        return self.control(
            self.window(pyatspi.ROLE_FRAME, title),
            f"the figure described as {caption}",
            lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.description == caption,
        )

    def print_area(self):
        return self.control(
            self.window(pyatspi.ROLE_FRAME, SUMMARY),
            "the print area",
            lambda o: o.name == "Recorded invoices",
        )

    # The clerk's steps.

    def type_into(self, caption, text):
        field = self.field(caption)
        field.queryEditableText().setTextContents(text)
        wait_for(f"{caption} to hold {text!r}", lambda: text_of(field) == text)

    def type_rental(self, rental=None):
        for caption, text in (rental or RENTAL).items():
            self.type_into(caption, text)

    def press(self, window, caption):
        action = self.button(window, caption).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure(f"the button {caption} has no Press action (only {names})")
        action.doAction(names.index("Press"))

    # What was heard.

    def mark(self):
        """A mark before a step: the events heard from here on are the step's."""
        pump()
        return len(self.heard)

    def name_changes(self, caption, since=0):
        """The names announced, in order, by the figure that the caption describes."""
        return [
            heard.name
            for heard in self.heard[since:]
            if heard.type.endswith("accessible-name") and heard.description == caption
        ]

    def insertions(self, name, since=0):
        """The texts announced as inserted into the named control, in order."""
        return [
            heard.text
            for heard in self.heard[since:]
            if heard.type.startswith("object:text-changed:insert") and heard.name == name
        ]

    def announcements(self, name, since=0):
        """The messages announced for screen readers to speak, in order, by the named control
        (description changes that carry the message itself)."""
        return [
            heard.text.rstrip(".")
            for heard in self.heard[since:]
            if heard.type.endswith("accessible-description") and heard.name == name
            and heard.text
        ]

    def focused(self, since):
        """The role and name of the control that last took the focus since the mark, or None
        when nothing took it since."""
        for heard in reversed(self.heard[since:]):
            if heard.type == "object:state-changed:focused" and heard.detail1 == 1:
                return (heard.role, heard.name)
        return None


def run_drive(walk, command, environment=None, log=None):
    """Starts the program, runs walk(reader, checks) on it, ends the program whatever happened,
    and gives the checks' verdict as an exit status: a step that could not be done is a failed
    check, not a traceback."""
    checks = Checks()
    reader = None
    try:
        reader = Program(command, environment, log)
        walk(reader, checks)
    except (Failure, GLib.Error, subprocess.SubprocessError) as failure:
        checks.failure(failure)
    finally:
        if reader is not None:
            reader.end()
    return checks.verdict()


class Checks:
    """Checks that print one PASS or FAIL line each; verdict() is the exit status. Run from a
    desktop test's script, each is also added to the script's record of checks
    (RENTAL_CHECKS_RECORD), from which the test's verdict is read."""

    def __init__(self):
        self.passed = 0
        self.failed = 0
        record = os.environ.get("RENTAL_CHECKS_RECORD")
        self._record = open(record, "a", buffering=1) if record else None

    def _note(self, outcome, line):
        print(f"{outcome}: {line}", flush=True)
        if self._record:
            self._record.write(f"{outcome}\n")
        if outcome == "PASS":
            self.passed += 1
        else:
            self.failed += 1

    def equal(self, description, actual, expected):
        if actual == expected:
            self._note("PASS", description)
        else:
            self._note("FAIL", f"{description}: got {actual!r}, expected {expected!r}")

    def eventually(self, description, probe, expected, seconds=WAIT_SECONDS):
        """Like equal, for a state the program and the bus get to in their own time."""
        deadline = time.monotonic() + seconds
        while True:
            pump()
            try:
                actual = probe()
            except GLib.Error as error:
                actual = f"error: {error}"
            if actual == expected or time.monotonic() > deadline:
                return self.equal(description, actual, expected)
            time.sleep(0.02)

    def failure(self, what):
        """A step that could not be done."""
        self._note("FAIL", what)

    def verdict(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 and self.passed > 0 else 1
