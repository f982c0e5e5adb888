#!/usr/bin/python3
"""Bad input from other programs is harmless: the counter still answers, keeps its memory and
keeps its window in place.

Each step sends the running counter one bad input and first sees that it was taken (the call
returned, the property was set); then checks what it must have done, and that the counter
answers an AT-SPI query and a D-Bus Activate (each given a few seconds) with its resident
memory under 100 MB:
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

import ctypes
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from atspi_driver import Failure, drive, shared_checks, text_of, wait_for, x_windows  # noqa: E402
from checks import WAIT_SECONDS  # noqa: E402
from expected import APPLICATION_ID, APPLICATION_PATH, CUSTOMER  # noqa: E402
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# What "answers" means: within this time, for AT-SPI and for D-Bus alike.
ANSWER_MILLISECONDS = 5000
MOST_RESIDENT_KB = 100 * 1024

# The customer window's frame's top-left corner at its opening position.
CUSTOMER_PLACE = (10, 59)

# A bare point of the desktop, beside the customer window, where a button may be held.
BARE_DESKTOP = (1000, 900)

NOT_A_FRAME = "4294967295, 4294967295, 4294967295, 4294967295"


# X11 from another client's side, through libX11: the events the root window gets.
class XClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_ubyte * 20), ("l", ctypes.c_long * 5)]  # format 8, format 32


class XClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", XClientMessageData),
    ]


class XPropertyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("atom", ctypes.c_ulong),
        ("time", ctypes.c_ulong),
        ("state", ctypes.c_int),
    ]


class XEvent(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("client", XClientMessage),
        ("property", XPropertyEvent),
        ("pad", ctypes.c_long * 24),
    ]


PROPERTY_NOTIFY = 28
CLIENT_MESSAGE = 33
PROPERTY_CHANGE_MASK = 1 << 22
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
PROP_MODE_APPEND = 2
XA_CARDINAL = 6


class RootWindowListener:
    """What the clients of the X server send to the root window, heard as another client hears
    it, in order: the startup-notification messages, each put together from its 20-byte pieces
    ("startup", text), and the requests to make a window the active one, with the time of the
    user's action they carry ("activate", window, time)."""

    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_char_p, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise Failure("could not open the X display to listen on its root window")
        self.root = x.XDefaultRootWindow(self.display)
        atom = lambda name: x.XInternAtom(self.display, name, 0)  # noqa: E731
        self.begin = atom(b"_NET_STARTUP_INFO_BEGIN")
        self.more = atom(b"_NET_STARTUP_INFO")
        self.active_window = atom(b"_NET_ACTIVE_WINDOW")
        self.stamp = atom(b"_RENTAL_TEST_TIME")
        # Client messages sent with either mask reach every client that selected it.
        x.XSelectInput(self.display, self.root, PROPERTY_CHANGE_MASK | SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.display, 0)
        self.heard = []
        self.stamps = []  # times of this listener's own property changes
        self._pieces = {}  # a startup message being put together, by the window it is sent for

    def pump(self):
        event = XEvent()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE:
                self._heard(event.client)
            elif event.type == PROPERTY_NOTIFY and event.property.atom == self.stamp:
                self.stamps.append(event.property.time)

    def _heard(self, message):
        if message.message_type in (self.begin, self.more) and message.format == 8:
            if message.message_type == self.begin:
                self._pieces[message.window] = b""
            elif message.window not in self._pieces:
                return  # the rest of a message begun before this listener
            whole = self._pieces[message.window] + bytes(message.data.b)
            if b"\0" in whole:
                text = whole.split(b"\0")[0].decode(errors="replace")
                self.heard.append(("startup", text))
                del self._pieces[message.window]
            else:
                self._pieces[message.window] = whole
        elif message.message_type == self.active_window and message.format == 32:
            self.heard.append(("activate", message.window, message.data.l[1] & 0xFFFFFFFF))

    def mark(self):
        """A mark before a step: what is heard from here on is the step's."""
        self.pump()
        return len(self.heard)

    def since(self, mark):
        self.pump()
        return self.heard[mark:]

    def startup_messages(self, mark):
        return [entry[1] for entry in self.since(mark) if entry[0] == "startup"]

    def server_time(self):
        """The X server's present time, read from a change of a property of the root window."""
        self.x.XChangeProperty(self.display, self.root, self.stamp, XA_CARDINAL, 32,
                               PROP_MODE_APPEND, None, 0)
        self.x.XFlush(self.display)
        count = len(self.stamps)

        def stamped():
            self.pump()
            return len(self.stamps) > count

        wait_for("the X server's time", stamped)
        return self.stamps[count]


def shortened(text):
    """A text as a check shows it: whole, or its start and its length."""
    return text if len(text) <= 100 else f"{text[:60]}... ({len(text)} characters)"


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=WAIT_SECONDS,
                          check=True).stdout


def client_corner(window):
    """The top-left corner of the window itself, on the screen."""
    info = run(["xwininfo", "-id", window])
    return tuple(int(re.search(rf"Absolute upper-left {axis}:\s+(-?\d+)", info).group(1))
                 for axis in "XY")


def frame_corner(window):
    """The top-left corner of the window manager's frame around the window: the root window's
    child that holds it, as the window tree shows it, whatever a property of it says."""
    while True:
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)( \(the root window\))?",
                           run(["xwininfo", "-id", window, "-tree"]))
        if parent.group(2):
            return client_corner(window)
        window = parent.group(1)


def frame_extents(window):
    return run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]).partition("= ")[2].strip()


def resident_kb(pid):
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read()).group(1))


class Counter:
    """The running counter as other programs reach it: AT-SPI, D-Bus, the X server."""

    def __init__(self, reader, checks):
        self.reader = reader
        self.checks = checks
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.listener = RootWindowListener()
        self.customer = wait_for("the customer window on the X server",
                                 lambda: (x_windows(CUSTOMER) or [None])[0])

    def activate(self, platform_data):
        """Calls Activate with the platform data: "answered", or the error it got."""
        data = {key: GLib.Variant("s", value) for key, value in platform_data.items()}
        try:
            self.bus.call_sync(APPLICATION_ID, APPLICATION_PATH, "org.freedesktop.Application",
                               "Activate", GLib.Variant("(a{sv})", (data,)), None,
                               Gio.DBusCallFlags.NONE, ANSWER_MILLISECONDS, None)
            return "answered"
        except GLib.Error as error:
            return error.message

    def customer_name(self):
        """The customer name field's text as AT-SPI reads it, or why it could not be read."""
        try:
            return text_of(self.reader.field("Customer Name"))
        except (GLib.Error, NotImplementedError, Failure) as error:
            return f"no answer: {error!r}"

    def still_answers(self, after):
        """The counter answers AT-SPI and D-Bus, and keeps its memory."""
        self.checks.equal(f"after {after}: the customer name reads back over AT-SPI",
                          self.customer_name(), "Ann")
        self.checks.equal(f"after {after}: Activate over D-Bus is answered", self.activate({}),
                          "answered")
        if self.reader.process.poll() is not None:
            raise Failure(f"after {after}: the counter ended ({self.reader.process.returncode})")
        resident = resident_kb(self.reader.process.pid)
        print(f"NOTE: after {after}: resident memory {resident / 1024:.1f} MB")
        self.checks.equal(f"after {after}: resident memory under {MOST_RESIDENT_KB // 1024} MB",
                          resident < MOST_RESIDENT_KB, True)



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
