#!/usr/bin/env bash
# Checks the Debian package in dist/ as an administrator would meet it:
#   deb_test.sh DIST_DIR
# lintian passes it, its program is hardened, `dpkg -i` installs it, the program starts as its
# desktop file's Exec line says under Xvfb with Openbox and shows the customer information
# window with its icon at several sizes and the class the desktop file names, and `dpkg -r`
# takes it all away again, also when a step fails. Needs root (or sudo), Xvfb, openbox,
# xdotool, x11-utils, imagemagick, python3, lintian and binutils.
set -euo pipefail
dist=$1
here=$(cd "$(dirname "$0")" && pwd)
package=rental-counter
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

mapfile -t debs < <(find "$dist" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: ${#debs[@]} packages in $dist, expected one" >&2; exit 1; }
deb=${debs[0]}
if dpkg -s "$package" >/dev/null 2>&1; then
    echo "FAIL: $package is installed already; remove it first (dpkg -r $package)," \
        "so that this test leaves the machine as it found it" >&2
    exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
scratch=$(mktemp -d)
installed=""
program_pid=""
# shellcheck source=../windows/x_session.sh
source "$here/../windows/x_session.sh"

# dpkg refuses at once while another dpkg or apt holds its lock: wait for it (5 minutes).
dpkg_waiting_for_lock() {
    for _ in $(seq 300); do
        if "${sudo[@]}" dpkg "$@" >"$scratch/dpkg.log" 2>&1; then
            return 0
        fi
        grep -q 'lock' "$scratch/dpkg.log" || break
        sleep 1
    done
    cat "$scratch/dpkg.log" >&2
    return 1
}
finish() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    stop_x_session
    if [ -n "$installed" ] && dpkg -s "$package" >/dev/null 2>&1; then
        dpkg_waiting_for_lock -r "$package" || echo "could not remove $package" >&2
    fi
    rm -rf "$scratch"
}
trap finish EXIT

# No errors and no warnings; the informational tags are listed.
lintian_status=0
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors or warnings"

# The hardening dpkg-buildflags asks for, read from the packaged program itself.
dpkg-deb -x "$deb" "$scratch/tree"
binary=$scratch/tree/usr/bin/$package
elf_header=$(readelf -hW "$binary")
elf_segments=$(readelf -lW "$binary")
elf_dynamic=$(readelf -dW "$binary")
elf_symbols=$(readelf --dyn-syms -W "$binary")
grep -q 'Type: *DYN' <<<"$elf_header" || fail "the program is not position-independent (PIE)"
grep -q 'GNU_RELRO' <<<"$elf_segments" || fail "the program has no read-only relocations (relro)"
grep -q 'BIND_NOW' <<<"$elf_dynamic" || fail "the program does not bind now"
grep -q '__stack_chk_fail' <<<"$elf_symbols" || fail "the program has no stack protector"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'fonts-liberation2' <<<"$depends" || fail "the package does not depend on its fonts"
grep -q 'qt6-wayland' <<<"$depends" || fail "the package does not depend on Qt's Wayland plugin"

echo "installing $deb"
installed=yes
dpkg_waiting_for_lock -i "$deb" || { fail "dpkg -i failed"; exit 1; }
mapfile -t package_files < <(dpkg -L "$package" | while read -r path; do [ -f "$path" ] && echo "$path"; done)
desktop=$(printf '%s\n' "${package_files[@]}" | grep '^/usr/share/applications/.*\.desktop$')
id=$(basename "$desktop" .desktop)
for path in "/usr/bin/$package" "/usr/share/metainfo/$id.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$id.svg" "/usr/share/icons/hicolor/48x48/apps/$id.png"; do
    [ -e "$path" ] || fail "$path is not installed"
done

# Started as a desktop starts it: the Exec line (it has no field codes), found on the PATH.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$desktop"; }
read -r -a exec_line <<<"$(desktop_value Exec)"
start_x_session
(cd / && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY PATH=/usr/bin:/bin "${exec_line[@]}") \
    >"$scratch/program.log" 2>&1 &
program_pid=$!
if window=$(wait_for_window "Customer Information Page"); then
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    [ "$class" = "$(desktop_value StartupWMClass)" ] ||
        fail "WM_CLASS is \"$class\", the desktop file's StartupWMClass \"$(desktop_value StartupWMClass)\""
    mapfile -t icon_sizes < <(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)):.*/\1x\2/p')
    smallest=$(printf '%s\n' "${icon_sizes[@]}" | sort -n | head -n 1 | cut -dx -f1)
    largest=$(printf '%s\n' "${icon_sizes[@]}" | sort -n | tail -n 1 | cut -dx -f1)
    if [ ${#icon_sizes[@]} -lt 3 ] || [ "${smallest:-0}" -gt 16 ] || [ "${largest:-0}" -lt 64 ]; then
        fail "_NET_WM_ICON holds ${#icon_sizes[@]} sizes (${icon_sizes[*]}), not 16 to 64 pixels and more"
    fi
    echo "the installed program's window: class $class, icons ${icon_sizes[*]}"
    # Each of them is the drawing the menus show at that size.
    mkdir "$scratch/installed-icons"
    for png in /usr/share/icons/hicolor/*/apps/"$id".png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        convert "$png" -depth 8 RGBA:"$scratch/installed-icons/${size%x*}.rgba"
    done
    xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON >"$scratch/net_wm_icon"
    python3 "$here/window_icon_matches.py" "$scratch/net_wm_icon" "$scratch/installed-icons" ||
        fail "the window's icons are not the installed icon's drawing"
else
    cat "$scratch/program.log" >&2
    fail "the installed program showed no customer information window"
fi
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""

echo "removing $package"
dpkg_waiting_for_lock -r "$package" || fail "dpkg -r failed"
installed=""
if dpkg -s "$package" >/dev/null 2>&1; then
    fail "$package is still installed"
fi
for path in "${package_files[@]}"; do
    if [ -e "$path" ]; then fail "$path is left after dpkg -r"; fi
done

if [ "$failures" -ne 0 ]; then
    echo "package: $failures failed" >&2
    exit 1
fi
echo "package: lintian clean, hardened, installs, starts from its menu entry, removes cleanly"
