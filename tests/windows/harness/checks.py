"""The checks every Python drive of the desktop tests judges by, the Orca walk's included: one
PASS or FAIL line each, and the verdict as an exit status. Run by run_in_session, each check
also goes into the test's record (RENTAL_CHECKS_RECORD), from which the runner reads the
test's verdict, whatever the drive's own status."""

import os
import time

WAIT_SECONDS = 30  # generous: the machine may be loaded


class Checks:
    def __init__(self, pump=None, errors=()):
        """pump, when given, is called before each look of eventually (to let the events that
        arrived reach their listeners); an exception of the kinds in errors while looking
        counts as a wrong state (an object that went away while being read)."""
        self.passed = 0
        self.failed = 0
        self._pump = pump or (lambda: None)
        self._errors = errors
        record = os.environ.get("RENTAL_CHECKS_RECORD")
        self._record = open(record, "a", buffering=1) if record else None

    def _note(self, outcome, line):
        print(f"{outcome}: {line}", flush=True)
        if self._record:
            self._record.write(f"{outcome}\n")
        if outcome == "PASS":
            self.passed += 1
        else:
            self.failed += 1

    def equal(self, description, actual, expected):
        if actual == expected:
            self._note("PASS", description)
        else:
            self._note("FAIL", f"{description}: got {actual!r}, expected {expected!r}")

    def eventually(self, description, probe, expected, seconds=WAIT_SECONDS):
        """Like equal, for a state the program and the desktop get to in their own time."""
        deadline = time.monotonic() + seconds
        while True:
            self._pump()
            try:
                actual = probe()
            except self._errors as error:
                actual = f"error: {error}"
            if actual == expected or time.monotonic() > deadline:
                return self.equal(description, actual, expected)
            time.sleep(0.02)

    def failure(self, what):
        """A step that could not be done."""
        self._note("FAIL", what)

    def verdict(self):
        """The exit status: 0 when checks ran and none failed."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 and self.passed > 0 else 1
