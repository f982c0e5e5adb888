#!/usr/bin/python3
"""What a blind clerk hears: the program driven keyboard-only, as a blind clerk drives it, with
Orca (Debian's screen reader) listening; every step must make Orca say its phrases.

Orca writes each utterance to its debug file (orca_run.py); a step takes a mark in that
transcript, presses its keys (xdotool) and waits until each of its phrases has been said
since the mark, in any order: the order of Orca's events varies from run to run, so no step
compares whole transcripts. A step may also name phrases that must not be said.

Usage: orca_test.py ORCA_DEBUG_FILE, with Orca and the program running on the display
(orca_test.sh starts them)."""

import re
import subprocess
import sys
import time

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


def normal(text):
    """Blanks collapsed: what is said does not depend on how many spaces stand in a row."""
    return " ".join(text.split())


class Transcript:
    """What Orca has said, read from its debug file as it grows."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.pending = ""
        self.said = []

    def update(self):
        self.pending += self.file.read()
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


def heard(utterances, phrase):
    return any(normal(phrase) in utterance for utterance in utterances)


class Walk:
    def __init__(self, transcript):
        self.transcript = transcript
        self.passed = 0
        self.failed = 0

    def result(self, ok, text):
        if ok:
            self.passed += 1
            print(f"PASS: {text}")
        else:
            self.failed += 1
            print(f"FAIL: {text}")

    def step(self, name, keys, say=(), never=(), never_alone=(), from_start=False):
        """Presses the keys, then waits until every phrase of say was heard since the mark (or
        since Orca started); none of never may be heard in a phrase, nor an utterance be
        exactly one of never_alone."""
        failed_before = self.failed
        mark = 0 if from_start else self.transcript.mark()
        for key in keys:
            key()
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            utterances = self.transcript.since(mark)
            if all(heard(utterances, phrase) for phrase in say):
                break
            if time.monotonic() > deadline:
                break
            time.sleep(0.05)
        for phrase in say:
            self.result(heard(utterances, phrase), f"{name}: heard {phrase!r}")
        for phrase in never:
            self.result(not heard(utterances, phrase), f"{name}: no {phrase!r}")
        for alone in never_alone:
            self.result(
                all(utterance.rstrip(".") != alone for utterance in utterances),
                f"{name}: no {alone!r} on its own",
            )
        if self.failed > failed_before:
            print(f"    heard in this step: {utterances}")

    def verdict(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 and self.passed > 0 else 1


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
    walk = Walk(Transcript(debug_file))
    # The program has started since Orca did, its customer window in front.
    walk.step("start", [], say=["Customer Information Page frame", "Customer Name text"],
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
    walk.step("type '12150'", [type_text("12150")], say=["0"])

    # Back into filled fields: each is heard whole, and leaving it says nothing of its selection.
    walk.step("back to the beginning reading", [BACK],
              say=["Odometer beginning reading text", "12000 selected"], never=["unselected"])
    walk.step("back to days rented", [BACK], say=["Days rented text", "3 selected"],
              never=["unselected"])
    walk.step("on to the ending reading", [TAB, TAB],
              say=["Odometer ending reading text", "12150 selected"], never=["unselected"],
              never_alone=["1215 selected"])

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
    walk.step("Clear", [TAB, SPACE], say=["Rental summary frame", ANN_RECORDED])

    # Back to the customer window for the next rental, recorded too.
    walk.step("back to the customer window", [key("alt+Tab")],
              say=["Customer Information Page frame", "Customer Name text"])
    walk.step("Bob's rental, Calculate",
              [type_text("Bob"), TAB, TAB, type_text("12"), TAB, type_text("2"), TAB, TAB, TAB,
               SPACE],
              say=[BOB_CALCULATED])
    walk.step("Clear", [TAB, SPACE], say=["Rental summary frame", BOB_RECORDED])

    # Exit, from the customer window.
    walk.step("back to the customer window", [key("alt+Tab")],
              say=["Customer Information Page frame", "Customer Name text"])
    walk.step("to Exit", [BACK], say=["Exit push button"])
    key("space")()
    return walk.verdict()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
