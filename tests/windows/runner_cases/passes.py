"""The runner on a drive whose checks hold: the accessibility bus it made is there."""

import sys

import pyatspi
from checks import Checks

checks = Checks()
checks.equal("the accessibility bus shows a desktop", pyatspi.Registry.getDesktop(0) is not None,
             True)
sys.exit(checks.verdict())
