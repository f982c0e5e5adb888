"""What other programs on the desktop do to the counter, for the drives that hand it bad input:
X11 from another client's side through libX11 (the events the root window gets, the frame's
corner), and the counter as they reach it over D-Bus and AT-SPI, with whether it still
answers."""

import ctypes
import re
import subprocess

from atspi_driver import Failure, text_of, wait_for, x_windows
from checks import WAIT_SECONDS
from expected import APPLICATION_ID, APPLICATION_PATH, CUSTOMER
from gi.repository import Gio, GLib

# What "answers" means: within this time, for AT-SPI and for D-Bus alike.
ANSWER_MILLISECONDS = 5000
MOST_RESIDENT_KB = 100 * 1024

# The customer window's frame's top-left corner at its opening position.
CUSTOMER_PLACE = (10, 59)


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
            self._take(event)

    def _take(self, event):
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
        mark = self.listener.mark()
        self.checks.equal(f"after {after}: Activate over D-Bus is answered", self.activate({}),
                          "answered")
        # With the server's time in hand, the counter asks for its window to be made active:
        # nothing of the activation is left under way once the request is heard.
        customer = int(self.customer, 0)
        self.checks.eventually(
            f"after {after}: the counter asks for its customer window to be made active",
            lambda: any(entry[:2] == ("activate", customer) for entry in self.listener.since(mark)),
            True)
        if self.reader.process.poll() is not None:
            raise Failure(f"after {after}: the counter ended ({self.reader.process.returncode})")
        resident = resident_kb(self.reader.process.pid)
        print(f"NOTE: after {after}: resident memory {resident / 1024:.1f} MB")
        self.checks.equal(f"after {after}: resident memory under {MOST_RESIDENT_KB // 1024} MB",
                          resident < MOST_RESIDENT_KB, True)
