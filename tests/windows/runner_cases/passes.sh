# shellcheck shell=bash
# The runner on a script whose checks hold: the session it made is there.
check "the X server answers" "$(xprop -root >/dev/null 2>&1 && echo yes || echo no)" yes
check "the window manager runs" "$(x_session_wm_is_running && echo yes || echo no)" yes
check "the accessibility bus answers" \
    "$(x_session_accessibility_bus_answers && echo yes || echo no)" yes
