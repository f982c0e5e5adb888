"""Figures pasted from a spreadsheet and copied into one, through the X server's clipboard as a
clerk does it, with xclip standing for the spreadsheet:
- the days and the readings pasted as a spreadsheet's cells ("3\\r\\n", "12000\\n",
  "12150\\r\\n") read as the typed figures: Calculate shows Ann's invoice;
- a result and a total, selected by a drag of the mouse over them, are copied by Ctrl+C and by
  Copy in their context menu, and a line of the summary, clicked, by Ctrl+C: another program
  pastes them as shown and as printed;
- two cells pasted as the ending reading ("12150\\n12300") are refused, the message naming the
  reading, and the focus goes back to it.
Each step first sees that the clipboard holds what it put there, or that the control has the
focus, before it presses anything. Run by run_in_session --a11y (Openbox)."""

import subprocess
import sys

import pyatspi

from atspi_driver import drive, shared_checks, text_of, wait_for, x_windows
from checks import WAIT_SECONDS
from expected import ANN, CUSTOMER, RESULTS, SUMMARY, TOTALS
from x_clipboard import clipboard, put_on_clipboard
from x_screen import on_screen, output_of


def program_windows():
    """The program's windows shown on the X server."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "rental-counter"],
                           capture_output=True, text=True, timeout=WAIT_SECONDS)
    return set(found.stdout.split())


def key(*keys):
    output_of("xdotool", "key", "--delay", "30", *keys)


def paste_into(reader, caption, cell):
    """Pastes the cell into the field that has the focus, which must be the one named."""
    field = reader.field(caption)
    wait_for(f"the focus in {caption}",
             lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    put_on_clipboard(cell)
    key("ctrl+v")
    wait_for(f"{caption} to hold the cell {cell!r}", lambda: text_of(field) == cell)


def drag_over(window, xid, control):
    """Selects the control's text with the mouse: a drag from its left edge to its right."""
    x, y, width, height = on_screen(window, xid, control)
    middle = y + height // 4  # a label's text stands at its top
    output_of("xdotool", "mousemove", str(x + 1), str(middle), "mousedown", "1")
    output_of("xdotool", "mousemove", str(x + width // 2), str(middle),
              "mousemove", str(x + width - 2), str(middle), "mouseup", "1")


def copies(checks, description, expected, copy):
    """The step copy puts the expected text on the clipboard."""
    put_on_clipboard("before")
    copy()
    checks.eventually(f"{description}: another program pastes it", clipboard, expected)


def walk(reader, checks):
    customer = reader.window(pyatspi.ROLE_FRAME, CUSTOMER)
    customer_id = wait_for("the customer window on the X server", lambda: x_windows(CUSTOMER))[0]
    output_of("xdotool", "windowactivate", "--sync", customer_id)

    # Ann's rental, the days and the readings pasted from a spreadsheet's cells.
    output_of("xdotool", "type", "--delay", "15", "Ann")
    key("Tab", "Tab")
    output_of("xdotool", "type", "--delay", "15", "7")
    key("Tab")
    paste_into(reader, "Days rented", "3\r\n")
    key("Tab")
    paste_into(reader, "Odometer beginning reading", "12000\n")
    key("Tab")
    paste_into(reader, "Odometer ending reading", "12150\r\n")
    key("Tab", "space")  # Calculate
    checks.eventually("cells pasted from a spreadsheet: Calculate shows Ann's figures",
                      lambda: [reader.figure(title, caption).name for title, caption in RESULTS],
                      list(ANN.results))

    # A result selected with the mouse, copied by Ctrl+C.
    total = reader.figure(*RESULTS[3])
    copies(checks, "the total rental charge dragged over, Ctrl+C", ANN.results[3],
           lambda: (drag_over(customer, customer_id, total), key("ctrl+c")))

    # Clear, then a total by its context menu's Copy and a line of the summary by Ctrl+C.
    reader.press(customer, "Clear")
    summary = reader.window(pyatspi.ROLE_FRAME, SUMMARY)
    summary_id = wait_for("the summary on the X server", lambda: x_windows(SUMMARY))[0]
    income = reader.figure(*TOTALS[2])
    wait_for("the summary's totals", lambda: income.name == ANN.totals[2])

    def copy_by_menu():
        drag_over(summary, summary_id, income)
        x, y, width, height = on_screen(summary, summary_id, income)
        before = program_windows()
        output_of("xdotool", "mousemove", str(x + width // 4), str(y + height // 4), "click", "3")
        # A menu is a window of the program's on the X server, though no frame of its own.
        wait_for("the context menu", lambda: program_windows() - before)
        key("c")  # its first item, Copy
    copies(checks, "the total rental income dragged over, Copy in its menu", ANN.totals[2],
           copy_by_menu)

    area = reader.print_area()

    def copy_line():
        x, y, width, height = on_screen(summary, summary_id, area)
        output_of("xdotool", "mousemove", str(x + 20), str(y + 8), "click", "1")
        wait_for("the focus in the print area",
                 lambda: area.getState().contains(pyatspi.STATE_FOCUSED))
        key("ctrl+c")
    copies(checks, "the summary's line clicked, Ctrl+C", ANN.printed(), copy_line)

    # Two cells pasted as the ending reading: refused, naming the reading.
    output_of("xdotool", "windowactivate", "--sync", customer_id)
    wait_for("the focus in the name field", lambda: reader.field("Customer Name").getState()
             .contains(pyatspi.STATE_FOCUSED))
    key("Tab", "Tab", "Tab")
    output_of("xdotool", "type", "--delay", "15", "3")
    key("Tab", "Tab")
    paste_into(reader, "Odometer ending reading", "12150\n12300")
    mark = reader.mark()
    key("Tab", "space")  # Calculate
    alert = reader.window(pyatspi.ROLE_ALERT, CUSTOMER)
    message = ('The odometer ending reading "\u206612150\u21B512300\u2069" holds more than one '
               "number, separated by a line break. Type one reading, for example 12000.")
    checks.eventually("two cells pasted as a reading: the message names it",
                      lambda: pyatspi.findDescendant(
                          alert, lambda o: o.getRole() == pyatspi.ROLE_LABEL
                          and o.name == message) is not None, True)
    reader.press(alert, "OK")
    checks.eventually("two cells pasted as a reading: the focus back in it",
                      lambda: reader.focused(mark), (pyatspi.ROLE_TEXT, "Odometer ending reading"))
    reader.press(customer, "Exit")
    checks.equal("Exit ends the program", reader.wait(), 0)


if __name__ == "__main__":
    checks = shared_checks()
    drive(checks, walk)
    sys.exit(checks.verdict())
