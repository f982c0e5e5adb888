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

Usage: orca_test.py ORCA_DEBUG_FILE, with Orca and the program running on the display
(orca_test.sh starts them)."""

import re
import subprocess
import sys
import time

from atspi_driver import Checks

WAIT_SECONDS = 30  # generous: the machine may be loaded
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'\s*\{")

CALCULATED = "Daily charge 117, total mileage 150, mileage charge 52.5, total rental charge 169.5"
ANN_RECORDED = (
    "Customer Ann rented car # 7. Total Invoice: $ 169.5. Total daily rental income 117, "
    "total mileage income 52.5, total rental income 169.5"
)
BOB_CALCULATED = "Daily charge 78, total mileage 0, mileage charge 0, total rental charge 78"
BOB_RECORDED = (
    "Customer Bob rented car # 12. Total Invoice: $ 78. Total daily rental income 195, "
    "total mileage income 52.5, total rental income 247.5"
)
NOT_A_NUMBER = "Days rented is not a number. Type the number of days, for example 3."
# The summary as it comes forward at Clear, its print area focused.
SUMMARY_ACTIVE = ["Rental summary frame", "Recorded invoices label"]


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
        *lines, self.pending = self.pending.split("\n")
        for line in lines:
            found = UTTERANCE.search(line)
            if found:
                self.said.append(normal(found.group(1)))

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


def main(debug_file):
    checks = Checks()
    walk = Walk(Transcript(debug_file), checks)
    # The program has started since Orca did, its customer window in front.
    walk.step("start", [], in_order=["Customer Information Page frame", "Customer Name text"],
              from_start=True)

    # The tab order, all the way round, each stop named.
    for stop in ["Customer Address text", "Car # text", "Days rented text",
                 "Odometer beginning reading text", "Odometer ending reading text",
                 "Calculate push button", "Clear push button", "Exit push button",
                 "Customer Name text"]:
        walk.step(f"Tab to {stop}", [TAB], say=[stop])

    # Ann's rental, field by field.
    for text, next_stop in [("Ann", "Customer Address text"), ("1 Road", "Car # text"),
                            ("7", "Days rented text"), ("3", "Odometer beginning reading text"),
                            ("12000", "Odometer ending reading text")]:
        walk.step(f"type {text!r}, then Tab", [type_text(text), TAB], say=[next_stop])
    walk.step("type '12150'", [type_text("12150")], in_order=list("12150"))

    # Back into filled fields: each is heard whole, and leaving it says nothing of its selection.
    walk.step("back to the beginning reading", [BACK],
              say=["Odometer beginning reading text", "12000 selected"], never=["unselected"])
    walk.step("back to days rented", [BACK], say=["Days rented text", "3 selected"],
              never=["unselected"])
    walk.step("on to the ending reading", [TAB, TAB],
              say=["Odometer ending reading text", "12150 selected"],
              never=["unselected", "1215 selected"])

    # Calculate: the four figures with what each is, while the focus stays on the button.
    walk.step("Tab to Calculate", [TAB], say=["Calculate push button"], never=["unselected"])
    walk.step("Calculate", [SPACE], say=[CALCULATED])

    # Letters for the days: the alert, then back in the field with its text to type over.
    walk.step("back to days rented", [BACK, BACK, BACK], say=["Days rented text", "3 selected"])
    walk.step("letters for the days, Calculate",
              [type_text("abc"), TAB, TAB, TAB, SPACE], say=[NOT_A_NUMBER])
    walk.step("close the message", [SPACE], say=["Days rented text", "abc selected"])
    walk.step("the days fixed, Calculate", [type_text("3"), TAB, TAB, TAB, SPACE],
              say=[CALCULATED])

    # Clear: the summary comes forward and its new line and totals are heard.
    walk.step("Clear", [TAB, SPACE], in_order=SUMMARY_ACTIVE, say=[ANN_RECORDED])

    # Back to the customer window for the next rental, recorded too.
    walk.step("back to the customer window", [key("alt+Tab")],
              say=["Customer Information Page frame", "Customer Name text"])
    walk.step("Bob's rental, Calculate",
              [type_text("Bob"), TAB, TAB, type_text("12"), TAB, type_text("2"), TAB, TAB, TAB,
               SPACE],
              say=[BOB_CALCULATED])
    walk.step("Clear", [TAB, SPACE], in_order=SUMMARY_ACTIVE, say=[BOB_RECORDED])

    # Exit, from the customer window.
    walk.step("back to the customer window", [key("alt+Tab")],
              say=["Customer Information Page frame", "Customer Name text"])
    walk.step("to Exit", [BACK], say=["Exit push button"])
    key("space")()
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
