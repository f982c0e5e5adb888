"""The X server's clipboard as another program (a spreadsheet) uses it, through xclip."""

import subprocess

from atspi_driver import wait_for
from checks import WAIT_SECONDS


def clipboard():
    """What another program pastes from the clipboard now."""
    found = subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o"],
                           capture_output=True, timeout=WAIT_SECONDS)
    return found.stdout.decode(errors="replace") if found.returncode == 0 else None


def put_on_clipboard(text):
    """Another program (xclip) owns the clipboard with the text, as a spreadsheet's copy does."""
    subprocess.run(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"],
                   input=text.encode(), timeout=WAIT_SECONDS, check=True)
    wait_for(f"the clipboard to hold {text!r}", lambda: clipboard() == text)
