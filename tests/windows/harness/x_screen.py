"""What the X server shows of the windows, read through x11-utils and xdotool, in device
pixels: the screen's available area, a window's client area and whole frame, and where a
control that the accessibility bus knows is drawn."""

import subprocess

import pyatspi

from atspi_driver import Failure
from checks import WAIT_SECONDS


def output_of(*command):
    return subprocess.run(
        command, capture_output=True, text=True, timeout=WAIT_SECONDS, check=True
    ).stdout


def work_area():
    """The screen's area that no panel covers (x, y, width, height), in device pixels."""
    line = output_of("xprop", "-root", "_NET_WORKAREA")
    if "=" not in line:
        width, height = output_of("xdpyinfo").split("dimensions:")[1].split()[0].split("x")
        return (0, 0, int(width), int(height))
    return tuple(int(value) for value in line.split("=")[1].split(",")[:4])


def xwininfo_numbers(xid):
    info = output_of("xwininfo", "-id", xid)
    numbers = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        if value.strip().lstrip("-").isdigit():
            numbers[key] = int(value)
    return numbers


def client_rect(xid):
    """The window's client area as the X server has it (x, y, width, height)."""
    info = xwininfo_numbers(xid)
    return (info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"],
            info["Height"])


def frame_rect(xid):
    """The window's whole frame (x, y, width, height), from the frame the window manager
    announces; Failure where it announces none."""
    line = output_of("xprop", "-id", xid, "_NET_FRAME_EXTENTS")
    if "=" not in line:
        raise Failure("the window manager announces no frame extents (_NET_FRAME_EXTENTS)")
    left, right, top, bottom = (int(value) for value in line.split("=")[1].split(","))
    x, y, width, height = client_rect(xid)
    return (x - left, y - top, width + left + right, height + top + bottom)


def inside(rect, area):
    x, y, width, height = rect
    ax, ay, awidth, aheight = area
    return x >= ax and y >= ay and x + width <= ax + awidth and y + height <= ay + aheight


def describe(rect):
    x, y, width, height = rect
    return f"{width}x{height} at {x},{y} (to {x + width - 1},{y + height - 1})"


def whole_frame_inside(xid, area):
    """'inside', or where the frame is."""
    frame = frame_rect(xid)
    return "inside" if inside(frame, area) else f"outside: {describe(frame)}"


def on_screen(window, xid, accessible):
    """Where the control is drawn on the screen, in device pixels: its logical rectangle as
    the accessibility bus gives it, mapped through the window's client area."""
    return mapped_to_screen(window, xid,
                            accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def mapped_to_screen(window, xid, logical):
    """A logical rectangle of the accessibility bus (x, y, width and height, or a tuple of
    them) in device pixels on the screen, mapped through the window's client area."""
    if isinstance(logical, tuple):
        logical = Rect(*logical)
    logical_window = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y, width, height = client_rect(xid)
    across = width / logical_window.width
    down = height / logical_window.height
    return (
        x + round((logical.x - logical_window.x) * across),
        y + round((logical.y - logical_window.y) * down),
        round(logical.width * across),
        round(logical.height * down),
    )


class Rect:
    """A rectangle as getExtents gives one."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height
