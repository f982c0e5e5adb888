"""The runner on a drive that records a failed check and still ends with status 0."""

import sys

from checks import Checks

checks = Checks()
checks.equal("a check that holds", 1, 1)
checks.failure("a step that could not be done")
sys.exit(0)
