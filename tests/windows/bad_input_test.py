#!/usr/bin/python3
"""Bad input from other programs is harmless: the counter still answers, keeps its memory and
keeps its window in place.

Each step sends the running counter one bad input and first sees that it was taken (the call
returned, the property was set); then checks what it must have done, and that the counter
answers an AT-SPI query and a D-Bus Activate (each given a few seconds; the Activate followed
by its request to be made active) with its resident memory under 100 MB:
- insertText at offset 200,000,000 into a field, through AT-SPI: refused, the field as it was;
- Activate with a desktop-startup-id of 1 MiB: no startup-notification message goes out for it
  (a usual id activated next is the only one heard);
- Activate with a startup id ending in _TIME0, "no time": the counter asks to be made active
  with the X server's present time, not with 0;
- _NET_FRAME_EXTENTS of 4294967295 written on the customer window by another client: moved by
  another client, the window is put back at its place all the same.
Exit then ends the counter with status 0.

Run by run_in_session --a11y (Openbox): an X session, a session bus and its accessibility bus.
Listens on the X server through libX11 (which x11-utils brings)."""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from atspi_driver import drive, shared_checks, wait_for  # noqa: E402
from checks import WAIT_SECONDS  # noqa: E402
from expected import CUSTOMER  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402
from other_programs import (  # noqa: E402
    ANSWER_MILLISECONDS,
    CUSTOMER_PLACE,
    Counter,
    frame_corner,
    frame_extents,
    resident_kb,
    shortened,
)

# A bare point of the desktop, beside the customer window, where a button may be held.
BARE_DESKTOP = (1000, 900)

NOT_A_FRAME = "4294967295, 4294967295, 4294967295, 4294967295"

def insert_far_past_the_end(counter, checks):
    field = counter.reader.field("Customer Name")
    try:
        answer = field.queryEditableText().insertText(200_000_000, "x", 1)
    except GLib.Error as error:
        answer = f"no answer: {error.message}"
    checks.equal("insertText at offset 200,000,000 is answered", answer, True)
    checks.equal("the field is as it was", counter.customer_name(), "Ann")
    counter.still_answers("insertText at 200,000,000")


def startup_id_of_a_mebibyte(counter, checks):
    listener = counter.listener
    mark = listener.mark()
    huge = "x" * (1 << 20) + f"_TIME{listener.server_time()}"
    checks.equal("Activate with a 1 MiB startup id is answered",
                 counter.activate({"desktop-startup-id": huge}), "answered")
    # A usual id next: its message is heard once everything the counter sent before it is.
    usual = f"rental-test-usual_TIME{listener.server_time()}"
    checks.equal("Activate with a usual startup id is answered",
                 counter.activate({"desktop-startup-id": usual}), "answered")
    ended = f'remove: ID="{usual}"'
    wait_for("the usual id's startup notification to end",
             lambda: ended in listener.startup_messages(mark))
    checks.equal("startup notification: nothing sent for the 1 MiB id, the usual one ended",
                 [shortened(message) for message in listener.startup_messages(mark)], [ended])
    counter.still_answers("Activate with a 1 MiB startup id")


def startup_id_without_a_time(counter, checks):
    listener = counter.listener
    mark = listener.mark()
    before = listener.server_time()
    startup_id = "rental-test-no-time_TIME0"
    checks.equal("Activate with a _TIME0 startup id is answered",
                 counter.activate({"desktop-startup-id": startup_id}), "answered")
    # The counter asks to be made active, then ends the launcher's startup notification.
    ended = ("startup", f'remove: ID="{startup_id}"')
    heard = wait_for("the _TIME0 id's startup notification to end",
                     lambda: ended in listener.since(mark) and listener.since(mark))
    checks.equal("the _TIME0 id's startup notification is ended as any other's",
                 listener.startup_messages(mark), [ended[1]])
    asked = [entry for entry in heard[: heard.index(ended)] if entry[0] == "activate"]
    customer = int(counter.customer, 0)
    checks.equal("before it, the counter asks for its customer window to be made active",
                 [entry[1] for entry in asked[-1:]], [customer])
    if asked:
        print(f"NOTE: the X server's time before the call {before}, the request's {asked[-1][2]}")
        checks.equal("the request carries the X server's present time, not 0",
                     asked[-1][2] >= before, True)
    counter.still_answers("Activate with a _TIME0 startup id")


def frame_extents_beyond_the_screen(counter, checks):
    customer = counter.customer
    checks.equal("the customer window's frame stands at its place", frame_corner(customer),
                 CUSTOMER_PLACE)
    subprocess.run(["xprop", "-id", customer, "-f", "_NET_FRAME_EXTENTS", "32c", "-set",
                    "_NET_FRAME_EXTENTS", NOT_A_FRAME.replace(" ", "")],
                   check=True, timeout=WAIT_SECONDS)
    checks.equal("another client has set the frame extents to 4294967295",
                 frame_extents(customer), NOT_A_FRAME)

    # Moved by another client while a button is held, so that nothing is put back yet.
    subprocess.run(["xdotool", "mousemove", *map(str, BARE_DESKTOP), "mousedown", "1"],
                   check=True, timeout=WAIT_SECONDS)
    try:
        subprocess.run(["xdotool", "windowmove", customer, "300", "300"], check=True,
                       timeout=WAIT_SECONDS)
        checks.eventually("moved by another client while a button is held",
                          lambda: frame_corner(customer) != CUSTOMER_PLACE, True)
    finally:
        subprocess.run(["xdotool", "mouseup", "1"], check=True, timeout=WAIT_SECONDS)
    checks.eventually("put back at its place once the button is up", lambda: frame_corner(customer),
                      CUSTOMER_PLACE)
    held_until = time.monotonic() + 0.5
    while time.monotonic() < held_until and frame_corner(customer) == CUSTOMER_PLACE:
        time.sleep(0.05)
    checks.equal("and stays there (0.5 s)", frame_corner(customer), CUSTOMER_PLACE)
    checks.equal("the frame extents were 4294967295 all along", frame_extents(customer),
                 NOT_A_FRAME)
    counter.still_answers("frame extents of 4294967295")


def bad_input(reader, checks):
    Atspi.set_timeout(ANSWER_MILLISECONDS, WAIT_SECONDS * 1000)
    reader.type_into("Customer Name", "Ann")
    counter = Counter(reader, checks)
    resident = resident_kb(reader.process.pid)
    print(f"NOTE: at the start: resident memory {resident / 1024:.1f} MB")
    for step in (insert_far_past_the_end, startup_id_of_a_mebibyte, startup_id_without_a_time,
                 frame_extents_beyond_the_screen):
        step(counter, checks)
    reader.press(reader.window(pyatspi.ROLE_FRAME, CUSTOMER), "Exit")
    checks.equal("Exit ends the counter with status 0", reader.wait(), 0)


def main():
    checks = shared_checks()
    drive(checks, bad_input)
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
