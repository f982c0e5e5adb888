"""The runner on a drive that checks nothing and ends with status 0."""

print("nothing to check here")
