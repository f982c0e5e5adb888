#!/bin/sh
# The session command that run_in_session has a Wayland compositor (KWin, Mutter) run: it
# writes the environment the compositor gives its session, which names the compositor's
# Xwayland (DISPLAY, XAUTHORITY), to a file, and holds the session open until a line comes
# through the pipe. It then ends with status 0, as a session does at logout, so that the
# compositor ends with it.
#   hold_session.sh FILE PIPE
# FILE gets one VARIABLE=value line each for DISPLAY, XAUTHORITY and HOLDER (this process);
# it appears whole, once written. PIPE is a named pipe (mkfifo) that the runner writes a line to when the test ends.
{
    echo "DISPLAY=${DISPLAY:-}"
    echo "XAUTHORITY=${XAUTHORITY:-}"
    echo "HOLDER=$$"
} >"$1.part" && mv "$1.part" "$1"
read -r _ <"$2"
exit 0
