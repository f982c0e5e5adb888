"""Every control within reach on a small screen at a low-vision clerk's scale: twice the
scale on a 1366x768 screen, where the customer window as its table lays it out is taller than
the screen. Both windows' whole frames lie inside the screen's available area; Ann's rental is
typed, then Calculate, Clear and Exit are each clicked at their place on the screen (the
pointer seen resting on the button, in its window, before the click), and each click is seen
to do its work, every figure it shows drawn inside the area. Then at 1.5, where the windows fit
as they are, their frames end inside the screen to the last pixel. Run by
  run_in_session --a11y --screen 1366x768 --wm openbox|icewm reach_test.py

Where the controls are comes from the accessibility bus, in Qt's logical pixels, mapped onto
the screen through the customer window's client area as the X server has it."""

import sys

import pyatspi

from atspi_driver import drive, shared_checks, wait_for, x_windows
from expected import ANN, CUSTOMER, FIELDS, RESULTS, SUMMARY, TOTALS
from x_screen import (client_rect, describe, frame_rect, inside, on_screen, output_of,
                      whole_frame_inside, work_area)


def pointer():
    """Where the pointer is, and the top-level window it rests on."""
    fields = dict(
        line.split("=", 1) for line in output_of("xdotool", "getmouselocation", "--shell").split()
    )
    return int(fields["X"]), int(fields["Y"]), int(fields["WINDOW"])


def in_window_tree(under, xid):
    """Whether the window under the pointer is the client window or a frame around it."""
    window = int(xid)
    root = int(output_of("xwininfo", "-root").split("Window id:")[1].split()[0], 16)
    while window and window != root:
        if window == under:
            return True
        tree = output_of("xwininfo", "-tree", "-id", str(window))
        window = int(tree.split("Parent window id:")[1].split()[0], 16)
    return False


def click(checks, description, window, xid, button, area):
    """Clicks the middle of the button as it is drawn, once the pointer is seen to rest on it,
    in its window, inside the available area."""
    rect = on_screen(window, xid, button)
    checks.equal(f"{description}: drawn inside the available area ({describe(rect)})",
                 inside(rect, area), True)
    x, y = rect[0] + rect[2] // 2, rect[1] + rect[3] // 2
    output_of("xdotool", "mousemove", str(x), str(y))
    pointer_x, pointer_y, under = pointer()
    checks.equal(f"{description}: the pointer rests on it, in its window",
                 ((pointer_x, pointer_y), in_window_tree(under, xid)), ((x, y), True))
    output_of("xdotool", "click", "1")


def figures_drawn_inside(checks, reader, window, xid, figures, area):
    for title, caption in figures:
        figure = reader.figure(title, caption)
        rect = on_screen(window, xid, figure)
        checks.equal(f"{caption} {figure.name}: drawn inside the available area "
                     f"({describe(rect)})", inside(rect, area), True)


def at_twice_the_scale(reader, checks):
    area = work_area()
    print(f"available area: {describe(area)}")
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    customer_id = wait_for("the customer window on the X server", lambda: x_windows(CUSTOMER))[0]
    checks.eventually("customer window: its whole frame inside the available area",
                      lambda: whole_frame_inside(customer_id, area), "inside")
    print(f"customer window: frame {describe(frame_rect(customer_id))}")

    reader.type_rental(ANN)
    click(checks, "Calculate", customer, customer_id, reader.button(customer, "Calculate"), area)
    checks.eventually("Calculate clicked: the four figures",
                      lambda: [reader.figure(title, caption).name for title, caption in RESULTS],
                      list(ANN.results))
    figures_drawn_inside(checks, reader, customer, customer_id, RESULTS, area)

    click(checks, "Clear", customer, customer_id, reader.button(customer, "Clear"), area)
    summary = reader.window(pyatspi.ROLE_FRAME, SUMMARY)
    summary_id = wait_for("the summary on the X server", lambda: x_windows(SUMMARY))[0]
    checks.eventually("Clear clicked: the summary's totals",
                      lambda: [reader.figure(title, caption).name for title, caption in TOTALS],
                      list(ANN.totals))
    checks.eventually("Clear clicked: the customer window's fields emptied",
                      lambda: [reader.field(caption).queryText().characterCount
                               for caption in FIELDS],
                      [0] * len(FIELDS))
    checks.eventually("summary window: its whole frame inside the available area",
                      lambda: whole_frame_inside(summary_id, area), "inside")
    print(f"summary window: frame {describe(frame_rect(summary_id))}")
    # Beside the customer window, which covers none of what it shows.
    customer_frame = frame_rect(customer_id)
    summary_client = client_rect(summary_id)
    covered = customer_frame[0] + customer_frame[2] - summary_client[0]
    checks.equal("summary window: the customer window covers none of it",
                 f"{covered} pixels covered" if covered > 0 else "none", "none")
    figures_drawn_inside(checks, reader, summary, summary_id, TOTALS, area)

    click(checks, "Exit", customer, customer_id, reader.button(customer, "Exit"), area)
    checks.equal("Exit clicked: the program ends", reader.wait(), 0)


def at_one_and_a_half(reader, checks):
    area = work_area()
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    customer_id = wait_for("the customer window on the X server", lambda: x_windows(CUSTOMER))[0]
    checks.eventually("at 1.5, customer window: its whole frame inside the available area",
                      lambda: whole_frame_inside(customer_id, area), "inside")
    x, y, width, height = frame_rect(customer_id)
    print(f"at 1.5, customer window: frame {describe((x, y, width, height))}")
    checks.equal("at 1.5, customer window: the frame's bottom edge inside the screen",
                 y + height <= area[1] + area[3], True)

    reader.type_rental(ANN)
    reader.press(customer, "Calculate")
    reader.press(customer, "Clear")
    summary_id = wait_for("the summary on the X server", lambda: x_windows(SUMMARY))[0]
    checks.eventually("at 1.5, summary window: its whole frame inside the available area",
                      lambda: whole_frame_inside(summary_id, area), "inside")
    print(f"at 1.5, summary window: frame {describe(frame_rect(summary_id))}")


def main():
    checks = shared_checks()
    drive(checks, at_twice_the_scale, {"QT_SCALE_FACTOR": "2"})
    drive(checks, at_one_and_a_half, {"QT_SCALE_FACTOR": "1.5"})
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
