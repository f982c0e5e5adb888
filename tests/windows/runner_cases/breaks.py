"""The runner on a drive that breaks off with an exception after a check that holds."""

from checks import Checks

checks = Checks()
checks.equal("a check that holds", 1, 1)
raise RuntimeError("the drive broke off")
