"""The runner on a drive with a check that does not hold beside one that does."""

import sys

from checks import Checks

checks = Checks()
checks.equal("a check that holds", 1, 1)
checks.equal("a check that does not hold", 1, 2)
sys.exit(checks.verdict())
