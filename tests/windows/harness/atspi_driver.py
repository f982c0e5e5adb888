"""Drives rental-counter through AT-SPI, the accessibility bus, as a screen reader's user does:
finds windows and controls by role and name, types into fields through the editable-text
interface, presses buttons through their "Press" action, and keeps what a screen reader
hears. Shared by the drives of the AT-SPI, one-counter, Wayland and Orca tests, which
run_in_session runs with the system /usr/bin/python3 (python3-pyatspi). Every wait is bounded
and fails saying what did not happen."""

import os
import subprocess
import tempfile
import time

import pyatspi
from gi.repository import GLib

from checks import WAIT_SECONDS, Checks
from expected import ANN, CUSTOMER, PRINT_AREA, SUMMARY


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


# The counter's windows' WM_CLASS instance. A window is the counter's by it as well as by its
# title: a window manager's frame may carry the title too (Mutter 48's frames client,
# mutter-x11-frames, repeats the client's title on its frame windows under its own class).
COUNTER_INSTANCE = "rental-counter"


def x_windows(title, instance=COUNTER_INSTANCE):
    """The X window ids of the visible windows with exactly this title and WM_CLASS instance
    (the counter's unless given: another program's is the name it was started with)."""
    def search(*arguments):
        found = subprocess.run(["xdotool", "search", *arguments],
                               capture_output=True, text=True, timeout=WAIT_SECONDS)
        return found.stdout.split()

    of_instance = set(search("--classname", f"^{instance}$"))
    return [window for window in search("--onlyvisible", "--name", f"^{title}$")
            if window in of_instance]


def active_x_window():
    found = subprocess.run(
        ["xdotool", "getactivewindow"], capture_output=True, text=True, timeout=WAIT_SECONDS
    )
    return found.stdout.strip()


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
        self.role = event.source.getRole()  # the role itself: its name differs by AT-SPI release
        self.name = event.source.name
        self.description = event.source.description
        self.detail1 = event.detail1
        self.text = event.any_data if isinstance(event.any_data, str) else None


def applications_of(pid):
    """The applications of the process on the accessibility bus (a toolkit's bridge may
    register one of its own beside Qt's)."""
    return [app for app in pyatspi.Registry.getDesktop(0)
            if app is not None and app.get_process_id() == pid]


def program_application(pid):
    """The process's application that holds the counter's windows, by its windows rather than
    by the first match; None until there is one."""
    for app in applications_of(pid):
        if any(w is not None and w.getRole() == pyatspi.ROLE_FRAME
               and w.name in (CUSTOMER, SUMMARY) for w in app):
            return app
    return None


class Program:
    """The program started on the accessibility bus, and everything heard from it since.

    Event counts are taken from a mark (mark()) set before a step, never from the start, so
    that a step is judged by what it alone caused."""

    EVENTS = (
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "object:text-changed:insert",
        "object:state-changed:focused",
        "object:announcement",
    )

    def __init__(self, environment=None):
        self.heard = []
        for kind in self.EVENTS:
            pyatspi.Registry.registerEventListener(self._hear, kind)
        self.process, self.log = start_program(environment)
        self.app = wait_for("the program on the accessibility bus", self._find_app)

    def _hear(self, event):
        try:
            self.heard.append(Heard(event))
        except GLib.Error:
            pass  # its source is gone already

    def _find_app(self):
        return program_application(self.process.pid)

    def end(self):
        """Ends the program if it still runs (after a failure)."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def output(self):
        """What the program has written to its output so far."""
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()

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
            lambda o: o.name == PRINT_AREA,
        )

    # The clerk's steps.

    def type_into(self, caption, text):
        field = self.field(caption)
        field.queryEditableText().setTextContents(text)
        wait_for(f"{caption} to hold {text!r}", lambda: text_of(field) == text)

    def type_rental(self, rental=ANN):
        for caption, text in rental.typed.items():
            self.type_into(caption, text)

    def press(self, window, caption):
        action = self.button(window, caption).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure(f"the button {caption} has no Press action (only {names})")
        action.doAction(names.index("Press"))

    # What was heard.

    def settle(self, until, quiet=0.5):
        """Waits until what a step should cause has been heard (until() gives something true),
        then until nothing more has been heard for quiet seconds, so that what a step caused
        is all in before it is counted: a second announcement must show. Bounded; the checks
        after it judge what was heard."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            pump()
            try:
                if until():
                    break
            except GLib.Error:
                pass  # an object went away while being read
            time.sleep(0.02)
        count, since = len(self.heard), time.monotonic()
        while time.monotonic() < deadline:
            pump()
            if len(self.heard) != count:
                count, since = len(self.heard), time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.02)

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
        """The messages announced for screen readers to speak, in order, by the named control:
        AT-SPI announcements (Qt 6.8 and later), or description changes that carry the message
        itself (Qt 6.4)."""
        return [
            heard.text.rstrip(".")
            for heard in self.heard[since:]
            if (heard.type == "object:announcement"
                or heard.type.endswith("accessible-description"))
            and heard.name == name and heard.text
        ]

    def focused(self, since):
        """The role (pyatspi.ROLE_...) and name of the control that last took the focus since
        the mark, or None when nothing took it since."""
        for heard in reversed(self.heard[since:]):
            if heard.type == "object:state-changed:focused" and heard.detail1 == 1:
                return (heard.role, heard.name)
        return None


def start_program(environment=None):
    """Starts the program under test (RENTAL_PROGRAM) with the tests' locale on X11 and
    accessibility on, and any settings given (None removes one); its output goes to a log of
    its own among the program logs that run_in_session scans. Gives the process and the log."""
    settings = dict(
        os.environ,
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_QPA_PLATFORM="xcb",
        LC_ALL="C.UTF-8",
        LANG="C.UTF-8",
    )
    settings.update(environment or {})
    settings = {name: value for name, value in settings.items() if value is not None}
    descriptor, log = tempfile.mkstemp(
        prefix="program.", suffix=".log", dir=os.environ.get("RENTAL_PROGRAM_LOGS")
    )
    with os.fdopen(descriptor, "wb") as output:
        process = subprocess.Popen(
            [os.environ["RENTAL_PROGRAM"]], env=settings, stdout=output, stderr=subprocess.STDOUT
        )
    return process, log


def drive(checks, walk, environment=None):
    """Starts the program, runs walk(reader, checks) on it and ends the program whatever
    happened: a step that could not be done is a failed check, not a traceback. Gives the
    reader (None when the program could not be started)."""
    reader = None
    try:
        reader = Program(environment)
        walk(reader, checks)
    except (Failure, GLib.Error, subprocess.SubprocessError) as failure:
        checks.failure(failure)
    finally:
        if reader is not None:
            reader.end()
    return reader


def shared_checks():
    """The checks of a drive that waits for AT-SPI events."""
    return Checks(pump=pump, errors=(GLib.Error,))


def run_drive(walk, environment=None):
    """The whole of a drive with one start of the program: its checks' verdict as the exit
    status."""
    checks = shared_checks()
    drive(checks, walk, environment)
    return checks.verdict()
