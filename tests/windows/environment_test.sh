# shellcheck shell=bash disable=SC2154 # program, customer... come from run_in_session
# What the environment hands the program, checked where it enters: a scale factor no desktop
# sets, a locale that does not exist, a launcher's token of no launcher. With each, the program
# starts with both windows at their places and their sizes, records Ann's rental as the C
# locale writes it (read through the accessibility bus), and Exit ends it with 0. Run by
# run_in_session --a11y (Openbox).

# A launcher's token is a few dozen bytes; these are far longer (within what an exec takes).
long_token=$(head -c 100000 /dev/zero | tr '\0' x)

check_starts_with() { # description, VAR=value...
    local description=$1 summary
    shift
    start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || {
        fail "$description: the program did not start"
        return
    }
    check_eventually "$description: customer window frame position and client size" \
        "10 59 422 462" window_placement "$customer"
    summary=$(record_ann "$customer") || {
        fail "$description: the rental summary did not open"
        stop_program
        return
    }
    check_eventually "$description: summary window frame position and client size" \
        "440 173 343 259" window_placement "$summary"
    check_ann_summary
    exit_by_keyboard "$customer"
}

check_starts_with "QT_SCALE_FACTOR=0" QT_SCALE_FACTOR=0
check_starts_with "QT_SCALE_FACTOR=-1" QT_SCALE_FACTOR=-1
check_starts_with "QT_SCALE_FACTOR=1000" QT_SCALE_FACTOR=1000
check_starts_with "QT_SCALE_FACTOR=abc" QT_SCALE_FACTOR=abc
check_starts_with "LC_ALL naming no locale" LC_ALL=xx_NOWHERE.UTF-8
check_starts_with "LANG naming no locale" LC_ALL= LANG=xx_NOWHERE.UTF-8
check_starts_with "LC_NUMERIC naming no locale" LC_ALL= LANG=C.UTF-8 LC_NUMERIC=xx_NOWHERE
check_starts_with "a startup id of 100 kB" "DESKTOP_STARTUP_ID=${long_token}_TIME0"
check_starts_with "an activation token of 100 kB" "XDG_ACTIVATION_TOKEN=$long_token"
