"""A long day in the summary, as a clerk and a screen reader meet it, on a 1366x768 screen at
96 dpi and at twice the scale: ten rentals recorded in a row, the 9th with a 30-character name,
the 10th Dan's (a total of 161.5). Each recording is seen printed before the next is typed. Then:
- a screen reader reads all ten lines in the print area, exactly as printed;
- the 10th line, the newest, is drawn inside the print area with its whole amount, and so is
  the 9th, whose long name gives way instead;
- Copy in the print area's context menu, with nothing selected, gives another program all ten
  lines, through the X server's clipboard (xclip);
- a double click on the 10th line's amount, then Ctrl+C, gives it "161.5".
Run by run_in_session --a11y --screen 1366x768 --wm openbox."""

import sys

import pyatspi

from atspi_driver import drive, shared_checks, text_of, wait_for, x_windows
from expected import CUSTOMER, RESULTS, SUMMARY, Rental
from x_clipboard import clipboard, put_on_clipboard
from x_screen import mapped_to_screen, output_of

LONG_NAME = "Jean-François Lefèvre-Dubois X"  # 30 characters

# Ten rentals: eight short ones, the long name, then Dan's.
RENTALS = [
    Rental(typed={"Customer Name": f"Clerk Test {n}", "Car #": str(n), "Days rented": "1"},
           results=("39", "0", "0", "39"), totals=())
    for n in range(1, 9)
]
RENTALS.append(Rental(
    typed={"Customer Name": LONG_NAME, "Car #": "19", "Days rented": "3",
           "Odometer beginning reading": "100", "Odometer ending reading": "250"},
    results=("117", "150", "52.5", "169.5"), totals=()))
RENTALS.append(Rental(
    typed={"Customer Name": "Dan", "Car #": "4", "Days rented": "1",
           "Odometer beginning reading": "12000", "Odometer ending reading": "12350"},
    results=("39", "350", "122.5", "161.5"), totals=()))
assert len(LONG_NAME) == 30


def key(*keys):
    output_of("xdotool", "key", "--delay", "30", *keys)


def amount_drawn_inside(area, offset, amount):
    """'inside', or which character of the amount starting at the offset is not drawn inside
    the print area."""
    box = area.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = area.queryText()
    for i in range(len(amount)):
        x, y, width, height = text.getCharacterExtents(offset + i, pyatspi.DESKTOP_COORDS)
        if width <= 0 or not (box.x <= x and x + width <= box.x + box.width
                              and box.y <= y and y + height <= box.y + box.height):
            return f"{amount[i]!r} at {x},{y} {width}x{height}, the area {box.x},{box.y} " \
                   f"{box.width}x{box.height}"
    return "inside"


def walk(reader, checks, scale):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    printed = ""
    for number, rental in enumerate(RENTALS, 1):
        reader.type_rental(rental)
        reader.press(customer, "Calculate")
        total = reader.figure(*RESULTS[3])
        wait_for(f"rental {number}'s total", lambda: total.name == rental.results[3])
        reader.press(customer, "Clear")
        printed += rental.printed()
        area = reader.print_area()
        wait_for(f"rental {number}'s line printed", lambda: text_of(area) == printed)
    summary = reader.window(pyatspi.ROLE_FRAME, SUMMARY)
    summary_id = wait_for("the summary on the X server", lambda: x_windows(SUMMARY))[0]
    area = reader.print_area()
    checks.equal(f"{scale}: a screen reader reads all ten lines", text_of(area), printed)

    newest = printed.rindex("161.5")
    checks.equal(f"{scale}: the 10th line's whole amount drawn inside the print area",
                 amount_drawn_inside(area, newest, "161.5"), "inside")
    long_line = printed.index(LONG_NAME)
    checks.equal(f"{scale}: the long name's line drawn with its whole amount",
                 amount_drawn_inside(area, printed.index("169.5", long_line), "169.5"), "inside")

    # Copy in the context menu, nothing selected: every line.
    put_on_clipboard("before")
    box = mapped_to_screen(summary, summary_id,
                           area.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    menus = set(output_of("xdotool", "search", "--onlyvisible", "--class",
                          "rental-counter").split())
    output_of("xdotool", "mousemove", str(box[0] + box[2] // 2), str(box[1] + box[3] // 2),
              "click", "3")
    wait_for("the context menu", lambda: set(output_of(
        "xdotool", "search", "--onlyvisible", "--class", "rental-counter").split()) - menus)
    key("c")
    checks.eventually(f"{scale}: Copy with nothing selected gives all ten lines", clipboard,
                      printed)

    # A double click on the newest line's amount selects it whole; Ctrl+C copies it.
    put_on_clipboard("before")
    five = area.queryText().getCharacterExtents(newest + 4, pyatspi.DESKTOP_COORDS)
    x, y, width, height = mapped_to_screen(summary, summary_id, five)
    output_of("xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
              "click", "--repeat", "2", "--delay", "80", "1")
    wait_for("the focus in the print area",
             lambda: area.getState().contains(pyatspi.STATE_FOCUSED))
    key("ctrl+c")
    checks.eventually(f"{scale}: a double click on the amount, Ctrl+C, gives 161.5", clipboard,
                      "161.5")
    reader.press(customer, "Exit")
    checks.equal(f"{scale}: Exit ends the program", reader.wait(), 0)


def main():
    checks = shared_checks()
    drive(checks, lambda reader, checks: walk(reader, checks, "96 dpi"))
    drive(checks, lambda reader, checks: walk(reader, checks, "twice the scale"),
          {"QT_SCALE_FACTOR": "2"})
    return checks.verdict()


if __name__ == "__main__":
    sys.exit(main())
