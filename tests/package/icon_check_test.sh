#!/usr/bin/env bash
# The check that a window's icons are the installed ones (window_icon_matches.py) decides pass
# or fail for the package test, so it is tested too, on a 2x2 icon: the same pixels pass, and a
# pixel that differs, an icon of a size that is not installed and a window without an icon
# each fail it.
#   icon_check_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../windows/harness/checks.sh
source "$here/../windows/harness/checks.sh"
scratch=$(mktemp -d)
on_exit 'rm -rf "$scratch"'

# The installed 2x2 icon: opaque red, green, blue and white, as red, green, blue, alpha bytes.
mkdir "$scratch/icons"
printf '\xff\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff\xff\xff\xff\xff' >"$scratch/icons/2.rgba"
# The window's icons as xprop prints _NET_WM_ICON's cardinals: width, height, ARGB pixels.
same="2, 2, 4294901760, 4278255360, 4278190335, 4294967295"
one_pixel_off="2, 2, 4294901760, 4278255360, 4278190400, 4294967295"
unknown_size="2, 2, 4294901760, 4278255360, 4278190335, 4294967295, 1, 1, 4294901760"

matches() { # _NET_WM_ICON values: the check's status
    printf '%s\n' "$1" >"$scratch/values"
    python3 "$here/window_icon_matches.py" "$scratch/values" "$scratch/icons" >/dev/null 2>&1
    echo "$?"
}
check "the installed icon's pixels pass" "$(matches "$same")" 0
check "a pixel that differs fails" "$(matches "$one_pixel_off")" 1
check "an icon of a size that is not installed fails" "$(matches "$unknown_size")" 1
check "a window without an icon fails" "$(matches "")" 1
finish_checks "the icon check fails what differs"
