#!/usr/bin/env python3
"""Checks that a window's _NET_WM_ICON holds the installed icon at each of its sizes.

Usage: window_icon_matches.py NET_WM_ICON_VALUES ICON_DIR
NET_WM_ICON_VALUES is a file with the property's cardinals (xprop -f _NET_WM_ICON 32c);
ICON_DIR holds the installed icons as SIZE.rgba files of red, green, blue and alpha bytes.
Pixels are compared premultiplied, so that a colour under little alpha may differ by the
rounding of a premultiplied copy."""

import pathlib
import re
import sys

TOLERANCE = 2  # per premultiplied channel, out of 255


def window_icons(values):
    """Yields (size, ARGB cardinals) for each icon in the property."""
    at = 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        pixels = values[at + 2 : at + 2 + width * height]
        if width != height or len(pixels) != width * height:
            raise SystemExit(f"FAIL: _NET_WM_ICON holds a broken {width}x{height} icon")
        yield width, pixels
        at += 2 + width * height


def premultiplied(red, green, blue, alpha):
    return tuple(round(channel * alpha / 255) for channel in (red, green, blue)) + (alpha,)


def main():
    values = [int(v) for v in re.findall(r"\d+", pathlib.Path(sys.argv[1]).read_text())]
    icon_dir = pathlib.Path(sys.argv[2])
    failures = []
    sizes = []
    for size, pixels in window_icons(values):
        sizes.append(size)
        installed_file = icon_dir / f"{size}.rgba"
        if not installed_file.exists():
            failures.append(f"the window's {size} px icon has no installed icon of its size")
            continue
        installed = installed_file.read_bytes()
        worst = 0
        for index, argb in enumerate(pixels):
            shown = premultiplied(argb >> 16 & 255, argb >> 8 & 255, argb & 255, argb >> 24)
            expected = premultiplied(*installed[index * 4 : index * 4 + 4])
            worst = max(worst, max(abs(a - b) for a, b in zip(shown, expected)))
        if worst > TOLERANCE:
            failures.append(f"the window's {size} px icon differs from the installed one by {worst}")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if not sizes:
        print("FAIL: the window has no icon", file=sys.stderr)
        return 1
    if not failures:
        print(f"the window's icons at {', '.join(map(str, sizes))} px are the installed ones")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
