#!/usr/bin/python3
"""Nothing another program hands the counter crashes or stalls it.

X properties: every property that the counter, or Qt under it, reads on the root window, on the
counter's two windows and on the settings manager's window (XSETTINGS) gets values any other
client may write: deleted; formats 8, 16 and 32; types CARDINAL, ATOM, WINDOW, STRING, INTEGER,
the property's own and an unrelated one; one item, odd lengths, thousands of items; edge
numbers. A fixed table of edge cases comes first, then a random sample drawn from a seed that
the run prints (RENTAL_FUZZ_SEED=N replays it). Values in a property's own format are drawn from
those that give no reason to move a window (a work area that holds both windows or none of the
screen, frame extents that no frame on the screen can have, no maximized, full-screen or
minimized state, no usable DPI), so both windows belong where they open: the customer window's
frame at 10,59, the summary's at 440,173.

- Written on the root window before a start: the counter starts, opens both windows at their
  places and answers; a move by another client is put back.
- Written while it runs, each read back, then another client asks to move one of the windows
  (XMoveWindow or _NET_MOVERESIZE_WINDOW), so that the counter reads them again: once the move
  is seen (the frame's ConfigureNotify), both windows must be at their places, and the counter
  running, answering AT-SPI and a D-Bus Activate within 5 s (and asking for its window to be
  made active), under 100 MB. Among them, the
  desktop settings rewritten 300 times at once, well-formed and malformed in turn: Qt reads
  them again after the counter has checked them, and they must not turn malformed in between.
- Exit pressed over AT-SPI, as a screen reader presses it, on a counter just started and on
  the one that ran the cases: the call is answered within 5 s, then the counter ends with
  status 0.
- D-Bus: the application interface's methods with wrong signatures, wrong types and huge values
  in the platform data, a huge number of entries; unknown methods, interfaces and paths. Each
  call is answered within 5 s, by a reply or an error, and the counter answers after it.

A counter that stalls holding the X server grabbed stops this test's X requests too: when one
has waited 5 s and the counter does not answer an Activate over D-Bus within 5 s either, it is
ended, its threads' stacks printed where gdb is installed.

Run by run_in_session --a11y (Openbox). Talks to the X server through libX11."""

import array
import contextlib
import ctypes
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
from dataclasses import dataclass

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from atspi_driver import (  # noqa: E402
    Failure,
    Program,
    shared_checks,
    start_program,
    text_of,
    wait_for,
    x_windows,
)
import other_programs  # noqa: E402
from other_programs import (  # noqa: E402
    ANSWER_MILLISECONDS,
    CLIENT_MESSAGE,
    CUSTOMER_PLACE,
    SUBSTRUCTURE_NOTIFY_MASK,
    RootWindowListener,
    XEvent,
    shortened,
)
from checks import WAIT_SECONDS  # noqa: E402
from expected import APPLICATION_ID, APPLICATION_PATH, BOB, CUSTOMER, RESULTS, SUMMARY  # noqa: E402
from gi.repository import Atspi, Gio, GLib  # noqa: E402

PLACES = {CUSTOMER: CUSTOMER_PLACE, SUMMARY: (440, 173)}

# The counter leaves a window where the window manager wants it after three put-backs each
# undone within a second of the last: this test's moves of a window keep further apart.
PUT_BACK_SPACING = 1.05

# A run stops after this many failing cases, so that a broken counter fails in bounded time.
MOST_FAILED_CASES = int(os.environ.get("RENTAL_FUZZ_MOST_FAILED_CASES", "8"))

RANDOM_START_CASES = 1
RANDOM_LIVE_CASES = 12
RANDOM_DBUS_CASES = 4

U32 = 0xFFFFFFFF
UNRELATED = "_RENTAL_TEST_UNRELATED"
TYPES = ["CARDINAL", "ATOM", "WINDOW", "STRING", "INTEGER", UNRELATED]
FORMATS = [8, 16, 32]
THOUSANDS = 4099  # items, longer than any real value of these properties

CONFIGURE_NOTIFY = 22
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
PROP_MODE_REPLACE = 0
ANY_PROPERTY_TYPE = 0


class XConfigureEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("border_width", ctypes.c_int),
        ("above", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@dataclass(frozen=True)
class Value:
    """A property's value as a client writes it; format 0 deletes the property."""

    format: int
    type: str = ""
    items: tuple = ()

    def __str__(self):
        if self.format == 0:
            return "deleted"
        if self.format == 8:
            data = bytes(self.items)
            return f"format 8, {self.type}, {len(data)} bytes {shortened(repr(data))}"
        shown = ", ".join(str(item) for item in self.items[:8])
        more = ", ..." if len(self.items) > 8 else ""
        return f"format {self.format}, {self.type}, {len(self.items)} items [{shown}{more}]"


DELETED = Value(0)


class Desktop(RootWindowListener):
    """The X server as another client uses it: writes and reads properties, asks for windows
    to be moved or made active, and hears every top-level frame's ConfigureNotify."""

    def __init__(self):
        super().__init__()
        x, c = self.x, ctypes
        x.XGetWindowProperty.argtypes = [
            c.c_void_p, c.c_ulong, c.c_ulong, c.c_long, c.c_long, c.c_int, c.c_ulong,
            c.POINTER(c.c_ulong), c.POINTER(c.c_int), c.POINTER(c.c_ulong),
            c.POINTER(c.c_ulong), c.POINTER(c.c_void_p),
        ]
        x.XDeleteProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong]
        x.XMoveWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int]
        x.XSendEvent.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_long, c.POINTER(XEvent)]
        x.XQueryTree.argtypes = [
            c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
            c.POINTER(c.c_void_p), c.POINTER(c.c_uint),
        ]
        x.XFree.argtypes = [c.c_void_p]
        x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [c.c_void_p, c.c_int]
        x.XCreateSimpleWindow.restype = c.c_ulong
        x.XCreateSimpleWindow.argtypes = [
            c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint, c.c_uint, c.c_uint, c.c_ulong,
            c.c_ulong,
        ]
        x.XSetSelectionOwner.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_ulong]
        x.XTranslateCoordinates.argtypes = [
            c.c_void_p, c.c_ulong, c.c_ulong, c.c_int, c.c_int, c.POINTER(c.c_int),
            c.POINTER(c.c_int), c.POINTER(c.c_ulong),
        ]
        x.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]
        x.XSetErrorHandler.restype = c.c_void_p
        # A window that went away while it was written or read (the counter ended) makes an
        # error, which the request's status shows; Xlib's own handler would end this test.
        self._ignore_errors = X_ERROR_HANDLER(lambda display, error: 0)
        x.XSetErrorHandler(self._ignore_errors)
        self.screen = (x.XDisplayWidth(self.display, 0), x.XDisplayHeight(self.display, 0))
        self._atoms = {}
        self.waiting_since = None  # when the X request under way was sent
        self.corners = {}  # frame: its top-left corner as last configured
        self.moved_at = {}  # frame: when it was last seen to move
        self.configured = []  # (frame, corner), in order

    @contextlib.contextmanager
    def round_trip(self):
        """Around a request that waits for the X server's answer, for the watchdog."""
        self.waiting_since = time.monotonic()
        try:
            yield
        finally:
            self.waiting_since = None

    def atom(self, name):
        if name not in self._atoms:
            with self.round_trip():
                self._atoms[name] = self.x.XInternAtom(self.display, name.encode(), 0)
        return self._atoms[name]

    def _take(self, event):
        if event.type != CONFIGURE_NOTIFY:
            super()._take(event)
            return
        change = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XConfigureEvent)).contents
        corner = (change.x + change.border_width, change.y + change.border_width)
        if self.corners.get(change.window) != corner:
            self.moved_at[change.window] = time.monotonic()
        self.corners[change.window] = corner
        self.configured.append((change.window, corner))

    def configured_mark(self):
        """A mark before a move: the frames configured from here on are the move's."""
        self.pump()
        return len(self.configured)

    # Properties, as (type atom, format, items); (0, 0, ()) where there is none.

    def write_raw(self, window, name, raw):
        kind, format, items = raw
        if format == 0:
            self.x.XDeleteProperty(self.display, window, self.atom(name))
            return
        if format == 8:
            data = bytes(items)
        else:
            data = array.array("H" if format == 16 else "L", items).tobytes()
        self.x.XChangeProperty(self.display, window, self.atom(name), kind, format,
                               PROP_MODE_REPLACE, data, len(items))

    def raw(self, value):
        return (self.atom(value.type), value.format, value.items) if value.format else (0, 0, ())

    def read_raw(self, window, name):
        """The property as it is; None where the window is gone."""
        c = ctypes
        kind, format, count, after = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong()
        data = c.c_void_p()
        atom = self.atom(name)
        with self.round_trip():
            status = self.x.XGetWindowProperty(
                self.display, window, atom, 0, 1 << 22, 0, ANY_PROPERTY_TYPE, c.byref(kind),
                c.byref(format), c.byref(count), c.byref(after), c.byref(data))
        if status != 0:
            return None
        try:
            if kind.value == 0:
                return (0, 0, ())
            if format.value == 8:
                items = tuple(c.string_at(data, count.value))
            elif format.value == 16:
                items = tuple(c.cast(data, c.POINTER(c.c_ushort))[: count.value])
            else:
                items = tuple(v & U32 for v in c.cast(data, c.POINTER(c.c_ulong))[: count.value])
            return (kind.value, format.value, items)
        finally:
            if data:
                self.x.XFree(data)

    def sync(self):
        with self.round_trip():
            self.x.XSync(self.display, 0)

    # Windows.

    def frame_of(self, window):
        """The root window's child that holds the window: the window manager's frame."""
        c = ctypes
        while True:
            root, parent, children, count = c.c_ulong(), c.c_ulong(), c.c_void_p(), c.c_uint()
            with self.round_trip():
                found = self.x.XQueryTree(self.display, window, c.byref(root), c.byref(parent),
                                          c.byref(children), c.byref(count))
            if not found:
                raise Failure(f"window {window:#x} is gone")
            if children:
                self.x.XFree(children)
            if parent.value == root.value:
                return window
            window = parent.value

    def frame_corner(self, window):
        """The top-left corner of the window's frame on the screen, as the window tree has
        it, whatever a property says; None where the window is gone."""
        c = ctypes
        try:
            frame = self.frame_of(window)
        except Failure:
            return None
        x, y, child = c.c_int(), c.c_int(), c.c_ulong()
        with self.round_trip():
            found = self.x.XTranslateCoordinates(self.display, frame, self.root, 0, 0, c.byref(x),
                                                 c.byref(y), c.byref(child))
        if not found:
            return None
        return (x.value, y.value)

    def _to_window_manager(self, window, message_type, data):
        request = XEvent()
        message = request.client
        message.type = CLIENT_MESSAGE
        message.window = window
        message.message_type = self.atom(message_type)
        message.format = 32
        for index, item in enumerate(data):
            message.data.l[index] = item
        self.x.XSendEvent(self.display, self.root, 0,
                          SUBSTRUCTURE_REDIRECT_MASK | SUBSTRUCTURE_NOTIFY_MASK,
                          ctypes.byref(request))
        self.x.XFlush(self.display)

    def move(self, window, corner, by_message):
        """Asks for the window's frame to be moved, as a pager or another program does."""
        if by_message:
            # North-west gravity, x and y given, from a pager.
            self._to_window_manager(window, "_NET_MOVERESIZE_WINDOW",
                                    [1 | 1 << 8 | 1 << 9 | 2 << 12, *corner])
        else:
            self.x.XMoveWindow(self.display, window, *corner)
            self.x.XFlush(self.display)

    def activate(self, window):
        """Asks for the window to be made active, as a pager does."""
        self._to_window_manager(window, "_NET_ACTIVE_WINDOW", [2, 0, 0])

    def settings_manager(self, settings):
        """Becomes the screen's settings manager (XSETTINGS) with these settings: its window."""
        window = self.x.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        self.write_raw(window, "_XSETTINGS_SETTINGS", self.raw(settings))
        self.x.XSetSelectionOwner(self.display, self.atom("_XSETTINGS_S0"), window, 0)
        self.sync()
        return window


# The values.

class Screen:
    """The screen's size, as the X server has it."""

    width = 1280
    height = 1024


EDGES = {
    8: [0, 0xFF, 0x7F, 0x80, ord("\n"), ord(":"), ord(" ")],
    16: [0, 1, 0x7FFF, 0x8000, 0xFFFF],
    32: [0, 1, 2, 3, 4, 63, 64, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0x8000000, 0x10000000,
         U32 - 1, U32],
}


def any_items(rng, format, count):
    """Edge numbers of the format and random ones."""
    top = (1 << format) - 1
    return tuple(rng.choice(EDGES[format]) if rng.random() < 0.5 else rng.randint(0, top)
                 for _ in range(count))


def workarea_items(rng, format, count):
    """Areas, four numbers each, that hold both windows (from above and left of their places
    to the screen's edges or past them, whatever the fonts make their size), or none of the
    screen."""
    left = min(x for x, _ in PLACES.values())
    top = min(y for _, y in PLACES.values())
    items = []
    while len(items) < count:
        if rng.random() < 0.5:
            x, y = rng.randint(0, left), rng.randint(0, top)
            width = rng.choice([Screen.width - x, Screen.width - x + rng.randint(1, 3000),
                                0x7FFFFFFF, 0x80000000, U32 - x, U32])
            height = rng.choice([Screen.height - y, Screen.height - y + rng.randint(1, 3000),
                                 0x7FFFFFFF, 0x80000000, U32 - y, U32])
            items += [x, y, width, height]
        else:
            area = list(any_items(rng, 32, 4))
            side = rng.randrange(4)
            if side == 0:
                area[0] = rng.choice([Screen.width, rng.randint(Screen.width, U32), 0x80000000,
                                      U32])
            elif side == 1:
                area[1] = rng.choice([Screen.height, rng.randint(Screen.height, U32), U32])
            else:
                area[side] = 0
            items += area
    return tuple(items[:count])


def frame_extents_items(rng, format, count):
    """Frame extents with a side that no frame on the screen can have."""
    items = list(any_items(rng, 32, count))
    if count >= 4:
        side = rng.randrange(4)
        limit = Screen.width if side < 2 else Screen.height
        items[side] = rng.choice([limit + 1, rng.randint(limit + 1, U32), 0x80000000, U32])
    return tuple(items)


def not_iconic_items(rng, format, count):
    """WM_STATE other than iconic (3), which tells Qt that the window is minimized."""
    items = list(any_items(rng, 32, count))
    if items and items[0] == 3:
        items[0] = 1
    return tuple(items)


STATE_ATOMS = ["_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_MAXIMIZED_HORZ",
               "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN"]
PLACING_STATES = []  # their atoms, once interned


def no_placing_state_items(rng, format, count):
    """Atoms other than the states that leave placing to the window manager."""
    atoms = [rng.choice([0, 1, rng.randint(1, 600), rng.randint(0, U32)]) for _ in range(count)]
    return tuple(atom + 1000 if atom in PLACING_STATES else atom for atom in atoms)


def resource_items(rng, format, count):
    """Resource lines of every kind but a usable Xft.dpi, which would change the windows' size."""
    lines = [b"Xft.dpi:\t-96", b"Xft.dpi:", b"Xft.dpi: 0", b"Xft.dpi: 96x", b"Xft.dpi: \xff",
             b"Xft.antialias: 2", b"Xft.hintstyle: \x00", b"*customization: -color", b":::",
             b"Xft.rgba: " + b"x" * 300, bytes(rng.randrange(256) for _ in range(40))]
    data = b""
    while len(data) < count:
        data += rng.choice(lines) + rng.choice([b"\n", b"", b"\r\n"])
    return tuple(data[:count])


def xsettings(byte_order, settings, count=None):
    """An XSETTINGS property's bytes: its header (count: the number of settings it announces)
    and the settings."""
    order = "<" if byte_order == 0 else ">"
    announced = len(settings) if count is None else count
    return tuple(struct.pack(f"{order}B3xII", byte_order, 1, announced) + b"".join(settings))


def xsetting(kind, name, value, order="<"):
    padded = name + b"\0" * (-len(name) % 4)
    header = struct.pack(f"{order}BxH", kind, len(name))
    return header + padded + struct.pack(f"{order}I", 0) + value


def settings_items(rng, format, count):
    """Settings of every kind but a usable Xft/DPI, with random bytes after them."""
    chosen = []
    for _ in range(rng.randint(0, 6)):
        name = rng.choice([b"Net/ThemeName", b"Gtk/FontName", b"Xft/Antialias", b"",
                           bytes(rng.randrange(256) for _ in range(rng.randint(1, 20)))])
        kind = rng.choice([0, 1, 2, 3, 255])
        if kind == 1:
            text = bytes(rng.randrange(256) for _ in range(rng.randint(0, 30)))
            value = struct.pack("<I", len(text)) + text + b"\0" * (-len(text) % 4)
        else:
            value = bytes(rng.randrange(256) for _ in range(rng.choice([0, 2, 4, 8])))
        chosen.append(xsetting(kind, name, value))
    data = xsettings(rng.choice([0, 0, 1, 2]), chosen,
                     rng.choice([None, len(chosen) + 1, U32, 0x7FFFFFFF]))
    data += tuple(rng.randrange(256) for _ in range(max(0, count - len(data))))
    return data[:count]


@dataclass(frozen=True)
class Target:
    """A property and the window it is read on ("root", CUSTOMER, SUMMARY, or "settings", the
    settings manager's), with its own type, format and usual length in items; harmless(rng,
    format, count) gives items of its own format that give no reason to move a window."""

    name: str
    owner: str
    type: str
    format: int
    length: int
    harmless: object = any_items

    def items(self, rng, count):
        return self.harmless(rng, self.format, count)

    def own(self, items):
        return Value(self.format, self.type, tuple(items))

    def __str__(self):
        where = {"root": "root", "settings": "settings manager", CUSTOMER: "customer window",
                 SUMMARY: "summary"}
        return f"{self.name} ({where[self.owner]})"


ROOT_TARGETS = [
    Target("_NET_CURRENT_DESKTOP", "root", "CARDINAL", 32, 1),
    Target("_NET_WORKAREA", "root", "CARDINAL", 32, 16, workarea_items),
    Target("_NET_NUMBER_OF_DESKTOPS", "root", "CARDINAL", 32, 1),
    Target("_NET_DESKTOP_GEOMETRY", "root", "CARDINAL", 32, 2),
    Target("_NET_DESKTOP_VIEWPORT", "root", "CARDINAL", 32, 8),
    Target("_NET_SHOWING_DESKTOP", "root", "CARDINAL", 32, 1),
    Target("_NET_ACTIVE_WINDOW", "root", "WINDOW", 32, 1),
    Target("_NET_CLIENT_LIST", "root", "WINDOW", 32, 2),
    Target("_NET_CLIENT_LIST_STACKING", "root", "WINDOW", 32, 2),
    Target("_NET_SUPPORTED", "root", "ATOM", 32, 60),
    Target("_NET_SUPPORTING_WM_CHECK", "root", "WINDOW", 32, 1),
    Target("_NET_VIRTUAL_ROOTS", "root", "WINDOW", 32, 1),
    Target("RESOURCE_MANAGER", "root", "STRING", 8, 60, resource_items),
]
SETTINGS = Target("_XSETTINGS_SETTINGS", "settings", "_XSETTINGS_SETTINGS", 8, 40, settings_items)


def window_targets(owner):
    return [
        Target("_NET_FRAME_EXTENTS", owner, "CARDINAL", 32, 4, frame_extents_items),
        Target("_MOTIF_WM_HINTS", owner, "_MOTIF_WM_HINTS", 32, 5),
        Target("_NET_WM_STATE", owner, "ATOM", 32, 2, no_placing_state_items),
        Target("WM_STATE", owner, "WM_STATE", 32, 2, not_iconic_items),
        Target("_NET_WM_ALLOWED_ACTIONS", owner, "ATOM", 32, 12),
        Target("_NET_WM_DESKTOP", owner, "CARDINAL", 32, 1),
        # The counter's own, whose change gives it the server's time to ask for activation.
        Target("_RENTAL_COUNTER_TIME", owner, "CARDINAL", 32, 0),
    ]


WINDOW_TARGETS = window_targets(CUSTOMER) + window_targets(SUMMARY)
LIVE_TARGETS = ROOT_TARGETS + WINDOW_TARGETS + [SETTINGS]


def target(name, owner="root"):
    return next(t for t in LIVE_TARGETS if (t.name, t.owner) == (name, owner))


@dataclass
class Case:
    name: str
    writes: list  # (Target, Value), written in this order
    split: bool = False  # on failure, each write is tried alone to find which fails
    # The counter cannot start safely: Qt 6.4 would read these settings for ever with the X
    # server grabbed, so it ends at once, saying why, with the display free.
    refused: bool = False

    def describe(self):
        shown = "; ".join(f"{target_} := {value}" for target_, value in self.writes[:MOST_SHOWN])
        if len(self.writes) > MOST_SHOWN:
            shown += f"; and so on, {len(self.writes)} writes in all"
        return shown


# A case's first writes are enough to say what it writes.
MOST_SHOWN = 6


def one_desktop():
    return target("_NET_WORKAREA").own([0, 0, Screen.width, Screen.height])


def current_desktop_cases():
    """The issue's: a current desktop far past the one desktop the work area has."""
    desktop, area = target("_NET_CURRENT_DESKTOP"), target("_NET_WORKAREA")
    return [Case(f"current desktop {number} of one",
                 [(area, one_desktop()), (desktop, desktop.own([number]))])
            for number in (U32, 0x10000000, 0x8000000)]


def fixed_start_cases():
    desktop, area = target("_NET_CURRENT_DESKTOP"), target("_NET_WORKAREA")
    return current_desktop_cases() + [
        Case("current desktop 70 of 71, past the 64 that are read",
             [(area, area.own([0, 0, Screen.width, Screen.height] * 71)),
              (desktop, desktop.own([70]))]),
        Case("a work area 2^32-1 wide and high", [(area, area.own([0, 0, U32, U32]))]),
        Case("a window manager that announces nothing", [
            (target(name), DELETED) for name in ("_NET_CURRENT_DESKTOP", "_NET_WORKAREA",
                                                 "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK")]),
        Case("a check window that does not exist, thousands of unknown atoms supported", [
            (target("_NET_SUPPORTING_WM_CHECK"), Value(32, "WINDOW", (0x7FFFFFFF,))),
            (target("_NET_SUPPORTED"),
             Value(32, "ATOM", tuple(range(0x7FFF0000, 0x7FFF0000 + THOUSANDS)))),
            (target("_NET_VIRTUAL_ROOTS"), Value(32, "WINDOW", (0, U32, 0x7FFFFFFF))),
            (target("RESOURCE_MANAGER"), Value(8, "STRING", tuple(
                b"Xft.dpi:\t99999999999999999999\nXft.dpi: -96\n" + b"x" * 300000))),
        ]),
        Case("settings of another type than _XSETTINGS_SETTINGS",
             [(SETTINGS, Value(8, "STRING", xsettings(0, [])))], refused=True),
        Case("settings whose string runs past their end",
             [(SETTINGS, SETTINGS.own(settings_edges()[1][1]))], refused=True),
    ]


def settings_edges():
    """XSETTINGS that a parser may trip over."""
    def string(text, length=None):
        return struct.pack("<I", len(text) if length is None else length) + text

    return [
        ("none but 2^32-1 announced", xsettings(0, [], U32)),
        ("a string of length -12, 2^32-1 announced",
         xsettings(0, [xsetting(1, b"", string(b"", 0xFFFFFFF4))], U32)),
        ("a name of 65535 bytes in 40", xsettings(0, [struct.pack("<BxH", 1, 0xFFFF) + b"a" * 36])),
        ("byte order 2", tuple(b"\x02" + bytes(11))),
        ("Xft/DPI of -1", xsettings(0, [xsetting(0, b"Xft/DPI", struct.pack("<i", -1))])),
        ("Xft/DPI of 2^31-1",
         xsettings(0, [xsetting(0, b"Xft/DPI", struct.pack("<i", 0x7FFFFFFF))])),
        ("thousands, most significant byte first", xsettings(1, [
            xsetting(0, b"Net/DoubleClickTime", struct.pack(">i", -1), ">")] * THOUSANDS)),
    ]


# The Motif hints have cases of their own: the window manager moves a frame whose decorations
# change, and the counter's put-backs that follow must keep a second apart.
def without_hints(targets):
    return [t for t in targets if t.name != "_MOTIF_WM_HINTS"]


GROUPS = [("the root window's", ROOT_TARGETS),
          ("the customer window's", without_hints(window_targets(CUSTOMER))),
          ("the summary's", without_hints(window_targets(SUMMARY))),
          ("the settings manager's", [SETTINGS])]


def fixed_live_cases():
    """Every property of a window at once deleted, with one item, three, thousands, and seven
    of another format or type (each pair of format and type taken in turn); then the values
    known to break readers."""
    rng = random.Random("fixed edges")  # a string seed: the same values on every run
    others = [(f, t) for f in FORMATS for t in TYPES]
    turn = 0
    cases = []
    for whose, targets in GROUPS:
        def own(count):
            return [(t, t.own(t.items(rng, count * (16 if t.format == 8 and count > 3 else 1))))
                    for t in targets]

        cases.append(Case(f"{whose} properties deleted", [(t, DELETED) for t in targets], True))
        cases.append(Case(f"{whose} properties with one item",
                          [(t, t.own([U32 & ((1 << t.format) - 1)])) for t in targets], True))
        cases.append(Case(f"{whose} properties with three items", own(3), True))
        cases.append(Case(f"{whose} properties with thousands of items", own(THOUSANDS), True))
        writes = []
        for target_ in targets:
            format, type_ = others[turn % len(others)]
            turn += 1
            if (format, type_) == (target_.format, target_.type):
                format, type_ = others[turn % len(others)]
                turn += 1
            items = target_.items(rng, 7) if format == target_.format else any_items(rng, format, 7)
            writes.append((target_, Value(format, type_, items)))
        cases.append(Case(f"{whose} properties with seven items of other formats and types",
                          writes, True))

    desktop, area = target("_NET_CURRENT_DESKTOP"), target("_NET_WORKAREA")
    cases += current_desktop_cases()
    cases.append(Case("current desktop one past the four", [(desktop, desktop.own([4]))]))
    # The last: a width that an int holds, but not the area's right edge.
    for numbers in ([0, 0, U32, U32], [0, 0, 0x80000000, 0x80000000], [Screen.width, 0, 100, 100],
                    [0, 0, 0, 0], [0x80000000, 0x80000000, 1, 1], [9, 16, 0x7FFFFFFF, 1008]):
        cases.append(Case(f"a work area of {numbers}", [(area, area.own(numbers))]))
    for owner in (CUSTOMER, SUMMARY):
        extents, hints = target("_NET_FRAME_EXTENTS", owner), target("_MOTIF_WM_HINTS", owner)
        cases.append(Case(f"{extents}, left past the screen",
                          [(extents, extents.own([Screen.width + 1, 1, 22, 5]))]))
        cases.append(Case(f"{extents}, 2^31 on top",
                          [(extents, extents.own([1, 1, 0x80000000, 5]))]))
        cases.append(Case(f"{hints}, no decorations", [(hints, hints.own([2, 0, 0, 0, 0]))]))
    hints = target("_MOTIF_WM_HINTS", CUSTOMER)
    cases += [
        Case(f"{hints} deleted", [(hints, DELETED)]),
        Case(f"{hints}, every bit of one item", [(hints, hints.own([U32]))]),
        Case(f"{hints}, every bit of thousands", [(hints, hints.own([U32] * THOUSANDS))]),
        Case(f"{hints}, seven items of format 16, INTEGER",
             [(hints, Value(16, "INTEGER", any_items(rng, 16, 7)))]),
    ]
    resources = target("RESOURCE_MANAGER")
    for text in (b"Xft.dpi:\t99999999999999999999\n", b"Xft.dpi: -96\n", b"Xft.dpi:\n" * 20000):
        cases.append(Case(f"resources {shortened(repr(text))}", [(resources, resources.own(text))]))
    for name, items in settings_edges():
        cases.append(Case(f"XSETTINGS, {name}", [(SETTINGS, SETTINGS.own(items))]))
    # Qt reads the settings again after the counter has checked them: settings rewritten at
    # once must not turn malformed in between.
    sound = SETTINGS.own(
        xsettings(0, [xsetting(0, b"Net/DoubleClickTime", struct.pack("<i", 400))]))
    malformed = SETTINGS.own(dict(settings_edges())["a string of length -12, 2^32-1 announced"])
    cases.append(Case("XSETTINGS rewritten at once, well-formed and malformed in turn",
                      [(SETTINGS, sound), (SETTINGS, malformed)] * 150))
    return cases


def random_value(rng, target_):
    if rng.random() < 0.08:
        return DELETED
    format = target_.format if rng.random() < 0.6 else rng.choice(FORMATS)
    type_ = target_.type if rng.random() < 0.5 else rng.choice(TYPES)
    count = rng.choice([1, rng.choice([3, 5, 7, 9, 11]), target_.length,
                        rng.randrange(1001, 5002, 2) * (16 if format == 8 else 1)])
    items = target_.items(rng, count) if format == target_.format else any_items(rng, format, count)
    return Value(format, type_, items)


def random_cases(rng, targets, number, prefix):
    """Cases of one to four properties at once, each with a random value."""
    cases = []
    for index in range(number):
        chosen = rng.sample(targets, rng.randint(1, 4))
        cases.append(Case(f"{prefix} {index + 1}", [(t, random_value(rng, t)) for t in chosen],
                          len(chosen) > 1))
    return cases


# D-Bus.

def variant(signature, value):
    return GLib.Variant(signature, value)


def platform_data(**entries):
    return variant("(a{sv})", ({key.replace("_", "-"): value for key, value in entries.items()},))


def odd_values():
    """Values of every type but a string's, for a launch token."""
    return [
        ("an int32", variant("i", -1)),
        ("a uint64", variant("t", (1 << 64) - 1)),
        ("a boolean", variant("b", True)),
        ("a double", variant("d", float("nan"))),
        ("a byte array", variant("ay", b"\xff\xfe_TIME1\x00" * 1000)),
        ("a nested variant", variant("v", variant("v", variant("s", "x_TIME1")))),
        ("a string array", variant("as", ["x_TIME1"] * 1000)),
        ("an object path", variant("o", "/x_TIME1")),
        ("a dictionary", variant("a{sv}", {"desktop-startup-id": variant("s", "x_TIME1")})),
        ("a 4 MiB string", variant("s", "x" * (4 << 20) + "_TIME1")),
        ("a time past 2^32", variant("s", "x_TIME4294967296")),
        ("a time of -1", variant("s", "x_TIME-1")),
        ("a time of 10,000 digits", variant("s", "x_TIME" + "9" * 10000)),
    ]


APPLICATION = "org.freedesktop.Application"


def dbus_cases():
    """(what, path, interface, method, body, answer expected: "reply", "error" or
    "answered" for either)."""
    cases = [
        ("Activate without arguments", APPLICATION_PATH, APPLICATION, "Activate", None, "error"),
        ("Activate(s)", APPLICATION_PATH, APPLICATION, "Activate", variant("(s)", ("x",)), "error"),
        ("Activate(a{ss})", APPLICATION_PATH, APPLICATION, "Activate",
         variant("(a{ss})", ({"desktop-startup-id": "x_TIME1"},)), "error"),
        ("Activate(a{sv}a{sv})", APPLICATION_PATH, APPLICATION, "Activate",
         variant("(a{sv}a{sv})", ({}, {})), "error"),
        ("Activate(i)", APPLICATION_PATH, APPLICATION, "Activate", variant("(i)", (-1,)), "error"),
        ("Activate(v)", APPLICATION_PATH, APPLICATION, "Activate",
         variant("(v)", (variant("a{sv}", {}),)), "error"),
        ("Open(as)", APPLICATION_PATH, APPLICATION, "Open", variant("(as)", (["file:///x"],)),
         "error"),
        ("Open(sa{sv})", APPLICATION_PATH, APPLICATION, "Open", variant("(sa{sv})", ("x", {})),
         "error"),
        ("Open with 100,000 URIs", APPLICATION_PATH, APPLICATION, "Open",
         variant("(asa{sv})", ([f"file:///{i}" for i in range(100000)], {})), "error"),
        ("ActivateAction(s)", APPLICATION_PATH, APPLICATION, "ActivateAction",
         variant("(s)", ("print",)), "error"),
        ("ActivateAction(iava{sv})", APPLICATION_PATH, APPLICATION, "ActivateAction",
         variant("(iava{sv})", (1, [], {})), "error"),
        ("ActivateAction named by 1 MiB", APPLICATION_PATH, APPLICATION, "ActivateAction",
         variant("(sava{sv})", ("x" * (1 << 20), [variant("ay", bytes(1000))], {})), "error"),
        ("an unknown method", APPLICATION_PATH, APPLICATION, "Quit", None, "error"),
        ("an unknown interface", APPLICATION_PATH, "org.example.Nothing", "Activate",
         platform_data(), "error"),
        ("Activate without an interface", APPLICATION_PATH, None, "Activate", platform_data(),
         "answered"),
        ("an unknown path", "/io/github/rentalcounter", APPLICATION, "Activate", platform_data(),
         "error"),
        ("a path below the counter's", APPLICATION_PATH + "/Window", APPLICATION, "Activate",
         platform_data(), "error"),
        ("Introspect", APPLICATION_PATH, "org.freedesktop.DBus.Introspectable", "Introspect",
         None, "answered"),
        ("Properties.GetAll", APPLICATION_PATH, "org.freedesktop.DBus.Properties", "GetAll",
         variant("(s)", (APPLICATION,)), "answered"),
    ]
    for what, value in odd_values():
        cases.append((f"Activate with desktop-startup-id as {what}", APPLICATION_PATH, APPLICATION,
                      "Activate", platform_data(desktop_startup_id=value), "reply"))
    for what, value in odd_values()[::3]:
        cases.append((f"Activate with activation-token as {what}", APPLICATION_PATH, APPLICATION,
                      "Activate", platform_data(activation_token=value), "reply"))
    cases.append(("Activate with both tokens of odd types and keys of 64 KiB", APPLICATION_PATH,
                  APPLICATION, "Activate", variant("(a{sv})", ({
                      "desktop-startup-id": variant("ay", b"x_TIME1"),
                      "activation-token": variant("v", variant("i", 1)),
                      "": variant("s", ""), "k" * 65536: variant("s", "v" * 65536)},)), "reply"))
    cases.append(("Activate with 100,000 entries", APPLICATION_PATH, APPLICATION, "Activate",
                  variant("(a{sv})", ({f"desktop-startup-id{i}": variant("u", i)
                                       for i in range(100000)},)), "reply"))
    return cases


def random_dbus_cases(rng):
    values = odd_values()[:9] + [("a string", variant("s", "x_TIME1"))]
    cases = []
    for index in range(RANDOM_DBUS_CASES):
        entries = {}
        for _ in range(rng.randint(1, 50)):
            other = "".join(chr(rng.randint(32, 0x2FF)) for _ in range(rng.randint(0, 12)))
            key = rng.choice(["desktop-startup-id", "activation-token", other])
            entries[key] = rng.choice(values)[1]
        cases.append((f"random Activate {index + 1}", APPLICATION_PATH, APPLICATION, "Activate",
                      variant("(a{sv})", (entries,)), "reply"))
    return cases


def call(bus, path, interface, method, body):
    """"reply", "error <name>", or why no answer came within 5 s."""
    message = Gio.DBusMessage.new_method_call(APPLICATION_ID, path, interface, method)
    if body is not None:
        message.set_body(body)
    try:
        reply, _ = bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                    ANSWER_MILLISECONDS, None)
    except GLib.Error as error:
        return f"no answer: {error.message}"
    if reply.get_message_type() == Gio.DBusMessageType.ERROR:
        return f"error {reply.get_error_name()}"
    return "reply"


# The counter.

def ending(status):
    if status is not None and status < 0:
        return f"status {status} ({signal.Signals(-status).name})"
    return f"status {status}"


class Started(Program):
    """The program started on the accessibility bus; a start that ends before it shows there
    fails at once, saying how it ended, and one that never shows is ended. While it is awaited,
    a round trip to the X server lets the watchdog judge a start that holds the server."""

    latest = None  # the process of the latest start, for the watchdog

    def __init__(self, desktop):
        self.desktop = desktop
        try:
            super().__init__()
        except OSError as error:  # the program being rebuilt, say
            raise Failure(f"the counter could not be started: {error}") from None
        except Failure:
            if self.process.poll() is None:
                print(f"NOTE: the counter did not show; its threads:\n{stacks(self.process.pid)}")
            self.end()
            raise

    def _find_app(self):
        Started.latest = self.process
        self.desktop.sync()
        if self.process.poll() is not None:
            raise Failure(f"the counter ended at its start with {ending(self.process.returncode)}")
        return super()._find_app()


class Counter(other_programs.Counter):
    """The running counter as other programs reach it, heard by this test's Desktop."""

    def __init__(self, reader, checks, desktop):  # pylint: disable=super-init-not-called
        self.reader = reader
        self.checks = checks
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.listener = desktop
        self.customer = wait_for("the customer window on the X server",
                                 lambda: (x_windows(CUSTOMER) or [None])[0])
        self.name_field = reader.field("Customer Name")

    def customer_name(self):
        """The field's text in one AT-SPI call, its object found once."""
        try:
            return text_of(self.name_field)
        except (GLib.Error, NotImplementedError) as error:
            return f"no answer: {error!r}"


class Session:
    """One counter with both windows open (Bob's rental recorded) and "Ann" typed as the next
    customer's name, which AT-SPI reads back."""

    def __init__(self, desktop, checks):
        self.desktop = desktop
        self.reader = Started(desktop)
        try:
            reader = self.reader
            customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
            reader.type_rental(BOB)
            reader.press(customer, "Calculate")
            wait_for("Bob's invoice", lambda: reader.figure(*RESULTS[3]).name == BOB.results[3])
            reader.press(customer, "Clear")
            wait_for("Bob's line in the summary", lambda: text_of(reader.print_area()))
            reader.type_into("Customer Name", "Ann")
            self.windows = {
                title: int(wait_for(f"the {title} window on the X server",
                                    lambda title=title: (x_windows(title) or [None])[0]))
                for title in PLACES
            }
            self.counter = Counter(reader, checks, desktop)
            # Made active now, so that no activation is under way when a case writes
            # _NET_ACTIVE_WINDOW later.
            desktop.activate(self.windows[CUSTOMER])
            wait_for("the customer window to be active", lambda: (desktop.read_raw(
                desktop.root, "_NET_ACTIVE_WINDOW") or (0, 0, ()))[2] == (self.windows[CUSTOMER],))
        except BaseException:
            self.end()
            raise

    def owner(self, target_):
        return self.windows[target_.owner]

    def ended(self):
        return self.reader.process.poll() is not None

    def places(self):
        """Where both windows' frames are, as the window tree has them."""
        if self.ended():
            raise Failure(f"the counter ended with {ending(self.reader.process.returncode)}")
        self.desktop.pump()  # a put-back's move is timed as it is seen
        return {title: self.desktop.frame_corner(window) or "no window"
                for title, window in self.windows.items()}

    def end(self):
        self.reader.end()


def stacks(pid):
    """The threads' stacks of a process, where gdb is installed."""
    if not shutil.which("gdb"):
        return "(no gdb to show where it is)"
    found = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt 30"],
                           capture_output=True, text=True, timeout=60, check=False)
    return "\n".join(line for line in found.stdout.splitlines() if line.startswith(("#", "Thread")))


class Watchdog:
    """Ends a counter that stalls holding the X server grabbed, which holds every other client
    too, this test's X requests among them: when one has waited 5 s, the counter is asked for an
    Activate on a connection of the watchdog's own, and one that does not answer within 5 s is
    ended."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.fired = None
        self._bus = None
        thread = threading.Thread(target=self._watch, daemon=True)
        thread.start()

    def _answers(self):
        if self._bus is None:
            self._bus = Gio.DBusConnection.new_for_address_sync(
                os.environ["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            self._bus.call_sync(APPLICATION_ID, APPLICATION_PATH, APPLICATION, "Activate",
                                platform_data(), None, Gio.DBusCallFlags.NONE,
                                ANSWER_MILLISECONDS, None)
        except GLib.Error:
            return False
        return True

    def _watch(self):
        while True:
            time.sleep(1)
            since = self.desktop.waiting_since
            process = Started.latest
            if since is None or time.monotonic() - since < ANSWER_MILLISECONDS / 1000:
                continue
            if process is None or process.poll() is not None or self._answers():
                continue
            if self.desktop.waiting_since != since:
                continue  # answered meanwhile
            self.fired = ("an X request of this test waited, and the counter did not answer "
                          "Activate over D-Bus within 5 s: it was ended")
            print(f"NOTE: {self.fired}; its threads:\n{stacks(process.pid)}", flush=True)
            process.kill()
            process.wait()

    def take(self):
        """What the watchdog did since it was last asked."""
        fired, self.fired = self.fired, None
        return fired


class Fuzz:
    def __init__(self, checks, desktop, settings_window):
        self.checks = checks
        self.desktop = desktop
        self.settings_window = settings_window
        self.session = None
        self.moves = 0
        self.failed_cases = 0
        self.watchdog = Watchdog(desktop)

    def owner(self, target_):
        if target_.owner == "root":
            return self.desktop.root
        if target_.owner == "settings":
            return self.settings_window
        return self.session.owner(target_) if self.session else None

    def snapshot(self, writes):
        return [(t, self.desktop.read_raw(self.owner(t), t.name)) for t, _ in writes]

    def write(self, writes):
        """Writes each value and reads it back at once: the properties that did not read back
        as written, with what they read. The Motif hints go last: the window manager rewrites
        a window's allowed actions and frame extents once they change."""
        desktop = self.desktop
        wrong = []
        for target_, value in sorted(writes, key=lambda w: w[0].name == "_MOTIF_WM_HINTS"):
            desktop.write_raw(self.owner(target_), target_.name, desktop.raw(value))
            desktop.sync()
            found = desktop.read_raw(self.owner(target_), target_.name)
            if found != desktop.raw(value):
                kind, format, items = found or (0, 0, ())
                wrong.append(f"{target_} reads type {kind}, {Value(format, '', items)}")
        return wrong

    def restore(self, snapshot):
        for target_, raw in reversed(snapshot):
            window = self.owner(target_)
            if raw is not None and window is not None:
                self.desktop.write_raw(window, target_.name, raw)
        self.desktop.sync()

    def end_session(self):
        if self.session is not None:
            self.session.end()
            self.session = None

    def move_one(self):
        """Asks another client's way for one of the windows to be moved, taking turns: what
        was asked, and whether the window was seen to move."""
        session, desktop = self.session, self.desktop
        session.places()  # fails at once where the counter has ended
        title = (CUSTOMER, SUMMARY)[self.moves % 2]
        by_message = self.moves // 2 % 2 == 1
        self.moves += 1
        frame = desktop.frame_of(session.windows[title])
        place = PLACES[title]
        away = (300, 250) if self.moves % 3 else (150, 400)
        corner = (place[0] + away[0], place[1] + away[1])
        self.stand_still([title])
        mark = desktop.configured_mark()
        desktop.move(session.windows[title], corner, by_message)

        def moved():
            desktop.pump()
            return any(window == frame and at != place for window, at in desktop.configured[mark:])

        how = "_NET_MOVERESIZE_WINDOW" if by_message else "XMoveWindow"
        try:
            wait_for(f"the {title} window to move", moved)
        except Failure:
            return f"the {title} window moved by {how}", False
        return f"the {title} window moved by {how}", True

    def stand_still(self, titles):
        """Waits until the windows have not moved for PUT_BACK_SPACING, so that the counter's
        next put-back of each cannot count as one the window manager refused."""
        desktop = self.desktop
        frames = [desktop.frame_of(self.session.windows[title]) for title in titles]

        def still():
            desktop.pump()
            return all(time.monotonic() - desktop.moved_at.get(frame, 0) >= PUT_BACK_SPACING
                       for frame in frames)

        wait_for(f"{' and '.join(titles)} to stand still for {PUT_BACK_SPACING} s", still)

    def at_places(self, what):
        """Waits for both windows at their places; fails saying where they are."""
        try:
            wait_for(what, lambda: self.session.places() == PLACES)
        except Failure as failure:
            raise Failure(f"{failure}: they are at {self.session.places()}") from None

    def check_answers(self, label):
        self.checks.eventually(f"{label}: both windows at their places", self.session.places,
                               PLACES)
        self.session.counter.still_answers(label)

    def guarded(self, label, step):
        """Runs the step with the watchdog on the counter; a step that could not be done, or a
        counter that had to be ended, is a failure."""
        before = self.checks.failed
        self.watchdog.take()
        try:
            step()
        except (Failure, GLib.Error, subprocess.SubprocessError) as failure:
            self.checks.failure(f"{label}: {failure}")
        fired = self.watchdog.take()
        if fired:
            self.checks.failure(f"{label}: {fired}")
        return self.checks.failed == before

    def count_failure(self):
        self.failed_cases += 1
        self.end_session()  # the next case starts from a counter as it opens
        if self.failed_cases >= MOST_FAILED_CASES:
            self.checks.failure(f"stopped after {self.failed_cases} failing cases")
            return False
        return True

    def start_case(self, case):
        label = f"started with {case.name}"
        print(f"NOTE: {label}: {case.describe()}")
        self.end_session()
        snapshot = self.snapshot(case.writes)
        self.checks.equal(f"{label}: written and read back", self.write(case.writes), [])

        def step():
            if case.refused:
                self.check_refused(label)
                return
            self.session = Session(self.desktop, self.checks)
            self.check_answers(label)
            what, moved = self.move_one()
            self.checks.equal(f"{label}: {what}", moved, True)
            self.check_answers(f"{label}, after the move")

        passed = self.guarded(label, step)
        self.end_session()  # before the restore: a stalled counter may hold the server
        self.restore(snapshot)
        return passed or self.count_failure()

    def check_refused(self, label):
        """The counter ends at once with status 1, naming the settings, and the X server
        answers this test's requests (no grab left behind)."""
        process, log = start_program()
        try:
            status = process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            status = f"still running after {WAIT_SECONDS} s"
        with open(log, encoding="utf-8", errors="replace") as output:
            said = output.read()
        self.checks.equal(f"{label}: the counter ends at once with status 1", status, 1)
        self.checks.equal(f"{label}: saying that the desktop settings are malformed",
                          "desktop settings (XSETTINGS)" in said, True)
        with self.desktop.round_trip():
            self.desktop.sync()
        self.checks.equal(f"{label}: the X server answers other clients", True, True)

    def running(self, label):
        """A counter running for the case, started anew where the last one ended."""
        if self.session is not None and not self.session.ended():
            return True
        self.end_session()

        def start():
            self.session = Session(self.desktop, self.checks)

        return self.guarded(f"before {label}, a new counter", start)

    def live_case(self, case):
        label = case.name
        print(f"NOTE: {label}: {case.describe()}")
        if not self.running(label):
            return self.count_failure()
        extents = [(t, self.desktop.read_raw(self.owner(t), t.name))
                   for t in WINDOW_TARGETS if t.name == "_NET_FRAME_EXTENTS"]
        snapshot = self.snapshot(case.writes)
        # The window manager moves a frame whose decorations change.
        redecorated = [t.owner for t, _ in case.writes if t.name == "_MOTIF_WM_HINTS"]

        def step():
            self.stand_still(redecorated)
            not_read_back = self.write(case.writes)
            what, moved = self.move_one()
            self.checks.equal(f"{label}: read back as written, then {what}", (not_read_back, moved),
                              ([], True))
            self.check_answers(label)

        def restored():
            self.stand_still(redecorated)
            self.restore(snapshot)
            # Hints restored: the frames are back once the window manager announces them.
            wait_for("the frames as they were", lambda: all(
                self.desktop.read_raw(self.owner(t), t.name) == raw for t, raw in extents))
            self.at_places("both windows at their places")

        if self.guarded(label, step):
            if self.guarded(f"after {label}, restored", restored):
                return True
        else:
            self.end_session()  # before the restore: a stalled counter may hold the server
            self.restore(snapshot)
        if not self.count_failure():
            return False
        if case.split and len(case.writes) > 1:
            print(f"NOTE: {label} failed: each of its writes alone")
            return all(self.live_case(Case(f"{label}: {target_} alone", [(target_, value)]))
                       for target_, value in case.writes)
        return True

    def dbus_case(self, case):
        what, path, interface, method, body, expected = case
        label = f"D-Bus {what}"
        if not self.running(label):
            return self.count_failure()

        def step():
            answer = call(self.session.counter.bus, path, interface, method, body)
            kind = answer.split()[0]
            if expected == "answered" and kind in ("reply", "error"):
                kind = "answered"
            self.checks.equal(f"{label}: answered within 5 s ({answer})", kind, expected)
            self.session.counter.still_answers(label)

        return self.guarded(label, step) or self.count_failure()


def check_exit(checks, reader, label):
    """Exit pressed over AT-SPI as a screen reader presses it: the call is answered within 5 s,
    then the counter ends with status 0. AT-SPI gives a counter that registered less than
    WAIT_SECONDS ago that long to answer; the press gets 5 s however new the counter is."""
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    reader.button(customer, "Exit")
    Atspi.set_timeout(ANSWER_MILLISECONDS, 0)
    try:
        reader.press(customer, "Exit")
        answer = "answered"
    except GLib.Error as error:
        answer = f"no answer: {error.message}"
    finally:
        Atspi.set_timeout(ANSWER_MILLISECONDS, WAIT_SECONDS * 1000)
    checks.equal(f"{label}: Exit pressed over AT-SPI is answered", answer, "answered")
    checks.equal(f"{label}: Exit ends the counter with status 0", reader.wait(), 0)


def check_exit_when_fresh(checks, desktop):
    reader = None
    try:
        reader = Started(desktop)
        check_exit(checks, reader, "a counter just started")
    except (Failure, subprocess.SubprocessError) as failure:
        checks.failure(f"a counter just started: {failure}")
    finally:
        if reader is not None:
            reader.end()


def main():
    seed = int(os.environ.get("RENTAL_FUZZ_SEED") or random.SystemRandom().randrange(1 << 32))
    print(f"NOTE: seed {seed}; RENTAL_FUZZ_SEED={seed} replays this run's random cases")
    rng = random.Random(seed)
    checks = shared_checks()
    Atspi.set_timeout(ANSWER_MILLISECONDS, WAIT_SECONDS * 1000)
    desktop = Desktop()
    Screen.width, Screen.height = desktop.screen
    PLACING_STATES.extend(desktop.atom(name) for name in STATE_ATOMS)
    settings_window = desktop.settings_manager(SETTINGS.own(xsettings(0, [])))
    fuzz = Fuzz(checks, desktop, settings_window)

    start_cases = fixed_start_cases() + random_cases(rng, ROOT_TARGETS, RANDOM_START_CASES,
                                                      "random start")
    live_cases = fixed_live_cases() + random_cases(rng, LIVE_TARGETS, RANDOM_LIVE_CASES, "random")
    calls = dbus_cases() + random_dbus_cases(rng)
    print(f"NOTE: {len(start_cases)} starts, {len(live_cases)} cases while running, "
          f"{len(calls)} D-Bus calls")
    check_exit_when_fresh(checks, desktop)
    started = time.monotonic()
    try:
        going = all(fuzz.start_case(case) for case in start_cases)
        print(f"NOTE: the starts took {time.monotonic() - started:.1f} s")
        going = going and all(fuzz.dbus_case(case) for case in calls)
        print(f"NOTE: with the D-Bus calls, {time.monotonic() - started:.1f} s")
        going = going and all(fuzz.live_case(case) for case in live_cases)
        print(f"NOTE: with the cases while running, {time.monotonic() - started:.1f} s")
        if going and fuzz.session is not None and not fuzz.session.ended():
            check_exit(checks, fuzz.session.reader, "after the cases while running")
    except (Failure, GLib.Error, subprocess.SubprocessError) as failure:
        checks.failure(str(failure))
    finally:
        fuzz.end_session()
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
