#!/usr/bin/python3
"""The program as a screen reader meets it, through AT-SPI only.

Fills the entry fields through the editable-text interface and presses buttons through the
action interface, then checks roles, names, descriptions and relations, the events a screen
reader hears (a name change for every figure written, the inserted summary line), the alert
of a failure message and where the focus goes afterwards. Events are counted from a mark
taken before each step.

Run by run_in_session --a11y, which gives it an X display with Openbox and an accessibility
bus on a private session bus.
"""

import subprocess
import sys

import pyatspi
from atspi_driver import (
    relation_targets,
    run_drive,
    selected,
    text_of,
    wait_for,
    x_windows,
)
from checks import WAIT_SECONDS
from expected import (
    ANN,
    CUSTOMER,
    DAYS_NOT_A_NUMBER,
    FIELDS,
    NOTHING_CALCULATED,
    PRINT_AREA,
    reading_too_large,
    RESULTS,
    SUMMARY,
    TOTALS,
)

# The figures a screen reader reads: window, the caption that labels and describes the
# figure, its reading after Ann's Calculate and after Clear.
FIGURES = [(window, caption, figure, "") for (window, caption), figure in zip(RESULTS, ANN.results)]
FIGURES += [(window, caption, None, total) for (window, caption), total in zip(TOTALS, ANN.totals)]

# Failures: what the clerk types (field caption: text), the button pressed, the alert's
# message, and the control that has the focus once the alert is closed (role, name), with
# its text selected when it is a field.
# fmt: off
FAILURES = [
    ("days rented not a number",
     {"Days rented": "x"}, "Calculate", DAYS_NOT_A_NUMBER, (pyatspi.ROLE_TEXT, "Days rented")),
    ("a reading too large",
     {"Days rented": "3", "Odometer ending reading": "1e400"}, "Calculate",
     reading_too_large("ending", "1e400"), (pyatspi.ROLE_TEXT, "Odometer ending reading")),
    ("readings beyond the exact whole numbers",
     {"Odometer beginning reading": "123456789012345678",
      "Odometer ending reading": "123456789012345978"}, "Calculate",
     reading_too_large("beginning", "123456789012345678"), (pyatspi.ROLE_TEXT, "Odometer beginning reading")),
    ("no calculated invoice yet",
     {}, "Clear", NOTHING_CALCULATED, (pyatspi.ROLE_PUSH_BUTTON, "Calculate")),
]
# fmt: on


def check_figure_labels(reader, checks, title, stage):
    """Each figure: its caption labels and describes it, and its name is its figure."""
    for window, caption, after_calculate, after_clear in FIGURES:
        if window != title:
            continue
        expected = after_calculate if stage == "Calculate" else after_clear
        figure = reader.figure(window, caption)
        checks.eventually(f"{caption}: reading after {stage}", lambda: figure.name, expected)
        checks.equal(f"{caption}: role", figure.getRole(), pyatspi.ROLE_LABEL)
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
    wait_for("the alert to close", lambda: not reader.windows(pyatspi.ROLE_ALERT))


def customer_figures(reader):
    return [reader.figure(CUSTOMER, caption).name for _, caption, _, _ in FIGURES[:4]]


def check_start(reader, checks, customer):
    checks.equal("customer window role", customer.getRole(), pyatspi.ROLE_FRAME)
    checks.eventually("focus at start", lambda: reader.focused(since=0), (pyatspi.ROLE_TEXT, FIELDS[0]))
    for caption in FIELDS:
        checks.equal(
            f"field {caption} labelled by its caption",
            relation_targets(reader.field(caption), pyatspi.RELATION_LABELLED_BY),
            [caption],
        )
    checks.equal("figures empty before Calculate", customer_figures(reader), [""] * 4)


def check_calculate(reader, checks, customer):
    reader.type_rental()
    for press in ("Calculate", "a second Calculate"):
        # Each Calculate announces every figure once, also the same figures again, and has
        # screen readers speak all four with what each is.
        mark = reader.mark()
        reader.press(customer, "Calculate")
        reader.settle(
            lambda: reader.announcements("Calculate", since=mark)
            and all(reader.name_changes(caption, since=mark) for _, caption, _, _ in FIGURES[:4])
        )
        for _, caption, figure, _ in FIGURES[:4]:
            checks.equal(
                f"{caption}: announced once by {press}",
                reader.name_changes(caption, since=mark),
                [figure],
            )
        checks.equal(
            f"{press} has the four figures spoken once",
            reader.announcements("Calculate", since=mark),
            [ANN.calculated()],
        )
    check_figure_labels(reader, checks, CUSTOMER, "Calculate")


def check_failure(reader, checks, customer, failure):
    case, typed, button, message, focus = failure
    for caption, text in typed.items():
        reader.type_into(caption, text)
    if typed:
        # Figures of other days or readings are not the invoice of these.
        checks.eventually(f"{case}: the figures empty as a figure is typed",
                          lambda: customer_figures(reader), ["", "", "", ""])
    figures_before = customer_figures(reader)
    mark = reader.mark()
    reader.press(customer, button)
    close_alert(reader, checks, message)
    checks.eventually(f"{case}: focus after the alert", lambda: reader.focused(mark), focus)
    if focus[0] == pyatspi.ROLE_TEXT:
        field = reader.field(focus[1])
        checks.equal(f"{case}: the text is selected", selected(field), (0, len(text_of(field))))
    checks.equal(f"{case}: the figures are kept", customer_figures(reader), figures_before)


def check_clear(reader, checks, customer):
    reader.type_rental()
    mark = reader.mark()
    reader.press(customer, "Calculate")
    wait_for(
        "the Calculate before Clear",
        lambda: reader.name_changes(RESULTS[3][1], since=mark) == [ANN.results[3]],
    )
    mark = reader.mark()
    reader.press(customer, "Clear")

    summary = reader.window(pyatspi.ROLE_FRAME, SUMMARY)
    checks.equal("summary window role", summary.getRole(), pyatspi.ROLE_FRAME)
    checks.eventually(
        "the summary is the active window after Clear",
        lambda: summary.getState().contains(pyatspi.STATE_ACTIVE),
        True,
    )
    area = reader.print_area()
    checks.eventually("print area text", lambda: text_of(area), ANN.printed())
    reader.settle(
        lambda: reader.insertions(PRINT_AREA, since=mark)
        and reader.announcements(PRINT_AREA, since=mark)
        and all(reader.name_changes(caption, since=mark) for _, caption, _, _ in FIGURES)
    )
    checks.equal(
        "print area announces the inserted line once",
        reader.insertions(PRINT_AREA, since=mark),
        [ANN.printed()],
    )
    checks.equal(
        "the summary has the new line and totals spoken once, once it is active",
        reader.announcements(PRINT_AREA, since=mark),
        [ANN.recorded()],
    )
    for _, caption, _, after_clear in FIGURES:
        checks.equal(
            f"{caption}: announced once by Clear",
            reader.name_changes(caption, since=mark),
            [after_clear],
        )
    check_figure_labels(reader, checks, CUSTOMER, "Clear")
    check_figure_labels(reader, checks, SUMMARY, "Clear")

    # Back in the customer window (the window manager activates it, as a click on it
    # would), the clerk starts the next rental with its name.
    mark = reader.mark()
    subprocess.run(
        ["xdotool", "windowactivate", "--sync", x_windows(CUSTOMER)[0]],
        check=True,
        timeout=WAIT_SECONDS,
    )
    checks.eventually(
        "customer window active again",
        lambda: customer.getState().contains(pyatspi.STATE_ACTIVE),
        True,
    )
    checks.eventually(
        "focus when the clerk comes back after Clear",
        lambda: reader.focused(mark),
        (pyatspi.ROLE_TEXT, FIELDS[0]),
    )


def walk(reader, checks):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    check_start(reader, checks, customer)
    check_calculate(reader, checks, customer)
    for failure in FAILURES[:-1]:
        check_failure(reader, checks, customer, failure)
    check_clear(reader, checks, customer)
    check_failure(reader, checks, customer, FAILURES[-1])  # Clear right after a recording
    reader.press(customer, "Exit")
    checks.equal("Exit ends the program", reader.wait(), 0)


if __name__ == "__main__":
    sys.exit(run_drive(walk))
