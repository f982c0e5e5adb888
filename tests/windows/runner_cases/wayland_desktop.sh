# shellcheck shell=bash disable=SC2154 # x_session_... come from run_in_session
# The runner on a script in a desktop's own Wayland session (--wayland-desktop): it checks
# that the session is there, writes the process ids of the compositor, its Xwayland and its
# session command to a file for wayland_desktop_teardown_test.sh, which checks that all are
# gone once the runner has ended, and then passes, fails a check, or gives up in the middle.
#   wayland_desktop.sh FILE pass|fail|give-up
check "the compositor's Wayland socket is there" \
    "$([ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && echo yes || echo no)" yes
check "its Xwayland answers on $DISPLAY" "$(xprop -root >/dev/null 2>&1 && echo yes || echo no)" yes
check "the compositor manages Xwayland's windows" \
    "$(x_session_wm_is_running && echo yes || echo no)" yes
printf '%s %s\n' compositor "$x_session_compositor_pid" Xwayland "$x_session_xwayland_pid" \
    session "$x_session_holder_pid" >"$1"
case $2 in
fail) check "a check that does not hold" a b ;;
give-up) give_up "the script gives up in the middle" ;;
esac
