#!/usr/bin/python3
"""What a blind clerk hears: the program driven keyboard-only, as a blind clerk drives it, with
Orca (Debian's screen reader) listening; every step must make Orca say its phrases.

Orca writes each utterance to its debug file (orca_run.py); a step takes a mark in that
transcript, presses its keys (xdotool) and waits until each of its phrases has been said
since the mark, as words of their own, in any order: the order of Orca's events varies from
run to run, so no step compares whole transcripts; where the order is the point (the keys
echoed as typed, the summary's frame before its print area), a step names utterances that
must come in order. A step may also name phrases that must not be said, judged once Orca has
caught up, so that one said late is not taken for the next step's.

Run by run_in_session --orca: an X display with Openbox, and Orca on a private session bus
with its own accessibility bus, writing what it says to RENTAL_ORCA_TRANSCRIPT. The drive starts
the program once Orca is on."""

import os
import re
import subprocess
import sys
import time

import gi
import pyatspi
from pyatspi import Atspi

gi.require_version("Atk", "1.0")
from gi.repository import Atk  # noqa: E402
from atspi_driver import Failure, active_x_window, start_program, wait_for, x_windows
from checks import WAIT_SECONDS, Checks
from expected import (
    ANN,
    BOB,
    BUTTONS,
    CUSTOMER,
    DAYS_NOT_A_NUMBER,
    FIELDS,
    PRINT_AREA,
    RESULTS,
    SUMMARY,
)

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*\{", re.DOTALL)


def normal(text):
    """Blanks collapsed: what is said does not depend on how many spaces stand in a row."""
    return " ".join(text.split())


class Transcript:
    """What Orca has said, read from its debug file as it grows, and when Orca last wrote to
    it: Orca writes a line for every event it handles, so a file that stopped growing is an
    Orca that has caught up."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.pending = ""
        self.said = []
        self.last_growth = time.monotonic()

    def update(self):
        more = self.file.read()
        if more:
            self.last_growth = time.monotonic()
        self.pending += more
        # An utterance may hold line breaks (a label's lines): it ends at its closing quote
        # before the brace, perhaps some lines on.
        while True:
            start = self.pending.find("SPEECH OUTPUT: '")
            if start < 0:
                self.pending = self.pending[self.pending.rfind("\n") + 1:]
                return
            found = UTTERANCE.search(self.pending, start)
            if not found:
                self.pending = self.pending[start:]
                return
            self.said.append(normal(found.group(1)))
            self.pending = self.pending[found.end():]

    def mark(self):
        self.update()
        return len(self.said)

    def since(self, mark):
        self.update()
        return self.said[mark:]

    def quiet_for(self, seconds):
        self.update()
        return time.monotonic() - self.last_growth >= seconds


def heard(utterances, phrase):
    """Whether an utterance holds the phrase as words of its own: "0" is not heard in
    "12000 selected", nor "1215 selected" in "12150 selected"."""
    pattern = re.compile(r"(?<!\w)" + re.escape(normal(phrase)) + r"(?!\w)")
    return any(pattern.search(utterance) for utterance in utterances)


def heard_in_order(utterances, wanted):
    """Whether the wanted utterances were each said whole (but for the full stop Orca may
    add), in this order, with anything between them."""
    position = 0
    for utterance in utterances:
        if position < len(wanted) and utterance.rstrip(".") == normal(wanted[position]).rstrip("."):
            position += 1
    return position == len(wanted)


# How long Orca's debug file must stay unchanged after a step before what was said in the
# step is judged: a phrase that must not be said may come after the wanted ones.
SETTLE_SECONDS = 0.5


class Walk:
    """The steps of the walk, each judged by the shared checks of the drives."""

    def __init__(self, transcript, checks):
        self.transcript = transcript
        self.checks = checks

    def step(self, name, keys, say=(), in_order=(), never=(), from_start=False):
        """Presses the keys, then waits until every phrase of say was heard since the mark (or
        since Orca started), and the utterances of in_order were said whole in that order; then
        until Orca has caught up, and none of never may have been heard."""
        failed_before = self.checks.failed
        mark = 0 if from_start else self.transcript.mark()
        for key in keys:
            key()
        deadline = time.monotonic() + WAIT_SECONDS

        def all_heard():
            utterances = self.transcript.since(mark)
            return all(heard(utterances, phrase) for phrase in say) and heard_in_order(
                utterances, in_order
            )

        while not all_heard() and time.monotonic() < deadline:
            time.sleep(0.05)
        while not self.transcript.quiet_for(SETTLE_SECONDS) and time.monotonic() < deadline:
            time.sleep(0.05)
        utterances = self.transcript.since(mark)
        for phrase in say:
            self.checks.equal(f"{name}: heard {phrase!r}", heard(utterances, phrase), True)
        if in_order:
            self.checks.equal(
                f"{name}: heard {' then '.join(map(repr, in_order))}",
                heard_in_order(utterances, in_order),
                True,
            )
        for phrase in never:
            self.checks.equal(f"{name}: no {phrase!r}", heard(utterances, phrase), False)
        if self.checks.failed > failed_before:
            print(f"    heard in this step: {utterances}")


def xdotool(*arguments):
    return lambda: subprocess.run(["xdotool", *arguments], check=True, timeout=WAIT_SECONDS)


def key(*names):
    return xdotool("key", "--delay", "80", *names)


def type_text(text):
    return xdotool("type", "--delay", "80", text)


TAB = key("Tab")
BACK = key("shift+Tab")
SPACE = key("space")


# What Orca says of a control or window as it comes into focus: its name and its role, the
# role in the words Orca takes from the accessibility libraries: Orca 46 and later AT-SPI's
# localized name of the role (AT-SPI 2.56 says "button"), Orca 43 ATK's name of the same role
# ("push button").
def role_words(role):
    if hasattr(Atspi, "role_get_localized_name"):
        return Atspi.role_get_localized_name(role)
    return Atk.role_get_localized_name(Atk.role_for_name(Atspi.role_get_name(role)))


def text(caption):
    return f"{caption} {role_words(pyatspi.ROLE_TEXT)}"


def button(caption):
    return f"{caption} {role_words(pyatspi.ROLE_PUSH_BUTTON)}"


def frame(title):
    return f"{title} {role_words(pyatspi.ROLE_FRAME)}"


def selected(value):
    return f"{value} selected"


TAB_STOPS = [text(caption) for caption in FIELDS] + [button(caption) for caption in BUTTONS]
CUSTOMER_ACTIVE = [frame(CUSTOMER), text(FIELDS[0])]
def summary_active(newest):
    """The summary as it comes forward at Clear, its print area focused: the area's name, that it
    is read-only text, and the newest line (newest: the rental whose line it is), which is where
    its caret stands. Not every line: on a long day that would be all of them."""
    from orca import object_properties

    read_only = object_properties.STATE_READ_ONLY_SPEECH
    return [frame(SUMMARY), f"{PRINT_AREA} {read_only} {role_words(pyatspi.ROLE_TEXT)}",
            newest.line()]


def type_rental(rental):
    """The keys that type a rental from the name field by the tab order, ending on Calculate."""
    keys = []
    for caption in FIELDS:
        if rental.text_of(caption):
            keys.append(type_text(rental.text_of(caption)))
        keys.append(TAB)
    return keys


def blind_clerk(walk, ann=ANN, bob=BOB):
    """The walk: Ann's rental typed, fixed and recorded, then Bob's."""
    days, start, end = (ann.text_of(caption) for caption in FIELDS[3:])
    # The program has started since Orca did, its customer window in front.
    walk.step("start", [], in_order=CUSTOMER_ACTIVE, from_start=True)

    # The tab order, all the way round, each stop named.
    for stop in TAB_STOPS[1:] + TAB_STOPS[:1]:
        walk.step(f"Tab to {stop}", [TAB], say=[stop])

    # Ann's rental, field by field, each key echoed.
    for caption, next_stop in zip(FIELDS[:-1], TAB_STOPS[1:]):
        typed = ann.text_of(caption)
        walk.step(f"type {typed!r}, then Tab", [type_text(typed), TAB], say=[next_stop])
    walk.step(f"type {end!r}", [type_text(end)], in_order=list(end))

    # Back into filled fields: each is heard whole, and leaving it says nothing of its selection.
    walk.step("back to the beginning reading", [BACK],
              say=[TAB_STOPS[4], selected(start)], never=["unselected"])
    walk.step("back to days rented", [BACK], say=[TAB_STOPS[3], selected(days)],
              never=["unselected"])
    walk.step("on to the ending reading", [TAB, TAB], say=[TAB_STOPS[5], selected(end)],
              never=["unselected", selected(end[:-1])])  # not a character short

    # Calculate: the four figures with what each is, while the focus stays on the button.
    walk.step("Tab to Calculate", [TAB], say=[TAB_STOPS[6]], never=["unselected"])
    walk.step("Calculate", [SPACE], say=[ann.calculated()])

    # Letters for the days: the alert, then back in the field with its text to type over.
    # Typing empties the four figures, which belong to other days now, without a word of them.
    walk.step("back to days rented", [BACK, BACK, BACK], say=[TAB_STOPS[3], selected(days)])
    walk.step("letters for the days, Calculate",
              [type_text("abc"), TAB, TAB, TAB, SPACE], say=[DAYS_NOT_A_NUMBER],
              never=[*ann.results, *(caption for _, caption in RESULTS)])
    walk.step("close the message", [SPACE], say=[TAB_STOPS[3], selected("abc")])
    walk.step("the days fixed, Calculate", [type_text(days), TAB, TAB, TAB, SPACE],
              say=[ann.calculated()])

    # Clear: the summary comes forward and its new line and totals are heard.
    walk.step("Clear", [TAB, SPACE], in_order=summary_active(ann), say=[ann.recorded()])

    # Back to the customer window for the next rental, recorded too.
    walk.step("back to the customer window", [key("alt+Tab")], in_order=CUSTOMER_ACTIVE)
    walk.step("Bob's rental, Calculate", type_rental(bob) + [SPACE], say=[bob.calculated()])
    walk.step("Clear", [TAB, SPACE], in_order=summary_active(bob), say=[bob.recorded()],
              never=[ann.line()])

    # Back in the customer window, to Exit.
    walk.step("back to the customer window", [key("alt+Tab")], in_order=CUSTOMER_ACTIVE)
    walk.step("to Exit", [BACK], say=[TAB_STOPS[-1]])


def main():
    checks = Checks()
    transcript = Transcript(os.environ["RENTAL_ORCA_TRANSCRIPT"])
    program, _ = start_program()
    try:
        customer = wait_for("the customer window", lambda: (x_windows(CUSTOMER) or [None])[0])
        subprocess.run(["xdotool", "windowactivate", "--sync", customer], timeout=WAIT_SECONDS)
        wait_for("the customer window to be active", lambda: active_x_window() == customer)
        blind_clerk(Walk(transcript, checks))
        SPACE()  # Exit
        try:
            status = program.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            status = "still running"
        checks.equal("Exit ends the program", status, 0)
    except (Failure, subprocess.SubprocessError) as failure:
        checks.failure(failure)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
