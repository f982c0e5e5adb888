"""Drives the running program through the accessibility bus, as a screen reader's user would:
types Ann's rental into the customer window's fields by their names, presses Calculate and
Clear, checks the summary's printed line and the emptied fields, then presses Exit.
Prints one PASS or FAIL line per check; exits non-zero when any check failed."""

import sys
import time

import pyatspi

failures = 0


def check(description, actual, expected):
    global failures
    if actual == expected:
        print(f"PASS: {description}")
    else:
        print(f"FAIL: {description}: got {actual!r}, expected {expected!r}")
        failures += 1


def wait_for(what, find, seconds=20):
    """Polls find() until it gives something, for at most the given seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # the tree changes under us while windows open
            found = None
        if found:
            return found
        time.sleep(0.1)
    print(f"FAIL: {what} within {seconds} s")
    sys.exit(1)


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == "rental-counter":
            return application
    return None


def window(title):
    application = program()
    if application is None:
        return None
    for child in application:
        if child is not None and child.name == title:
            return child
    return None


def control(parent, role, name):
    for child in parent:
        if child.getRoleName() == role and child.name == name:
            return child
    raise LookupError(f"no {role} named {name!r} in {parent.name!r}")


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


customer = wait_for("the customer information window on the accessibility bus",
                    lambda: window("Customer Information Page"))
rental = [
    ("Customer Name", "Ann"),
    ("Customer Address", "12 Harbour Road"),
    ("Car #", "7"),
    ("Days rented", "3"),
    ("Odometer beginning reading", "12000"),
    ("Odometer ending reading", "12150"),
]
for name, typed in rental:
    control(customer, "text", name).queryEditableText().setTextContents(typed)
check("the six fields hold the rental",
      [text_of(control(customer, "text", name)) for name, _ in rental],
      [typed for _, typed in rental])

control(customer, "push button", "Calculate").queryAction().doAction(0)
control(customer, "push button", "Clear").queryAction().doAction(0)
summary = wait_for("the rental summary", lambda: window("Rental summary"))
print_area = wait_for("the summary's print area",
                      lambda: next((child for child in summary
                                    if "Text" in child.get_interfaces()), None))
line = wait_for("the printed line", lambda: text_of(print_area))
check("Calculate and Clear print Ann's invoice", line,
      "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n")
check("Clear empties the six fields",
      [text_of(control(customer, "text", name)) for name, _ in rental], [""] * 6)

control(customer, "push button", "Exit").queryAction().doAction(0)
sys.exit(1 if failures else 0)
