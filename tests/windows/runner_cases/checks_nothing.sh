# shellcheck shell=bash
# The runner on a script that checks nothing.
echo "nothing to check here"
