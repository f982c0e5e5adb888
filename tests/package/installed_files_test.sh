#!/usr/bin/env bash
# Checks the desktop files of a build and where `cmake --install` puts them:
#   installed_files_test.sh BUILD_DIR APPLICATION_ID EXECUTABLE VERSION "ICON_SIZES"
# The desktop file and metainfo are validated as built and again as installed, and the
# installed tree must hold exactly the files desktops, man and dpkg look for. The verdict is
# the desktop tests' (tests/windows/harness/checks.sh), read once the script has ended.
set -uo pipefail
# shellcheck source=../windows/harness/checks.sh
source "$(dirname "$0")/../windows/harness/checks.sh"
build=$1 id=$2 executable=$3 version=$4
read -r -a icon_sizes <<<"${5//;/ }"
# Prints the value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$2=//p" "$1"; }
# "ok", or what the command printed when it failed.
verdict_of() {
    local output
    output=$("$@" 2>&1) && echo ok || echo "${output:-status $?}"
}
# Prints "ID: NAME" of the metainfo's <developer> element, "none" without one.
developer_of() {
    python3 - "$1" <<'PYTHON'
import sys
import xml.etree.ElementTree as tree

developer = tree.parse(sys.argv[1]).getroot().find("developer")
if developer is None:
    print("none")
else:
    print(developer.get("id", "") + ": " + (developer.findtext("name") or ""))
PYTHON
}
# appstreamcli's verdict on a metainfo (validate) or an installed tree (validate-tree),
# strict: any issue above pedantic fails. AppStream before 1.0 (Debian 12's 0.16) does not know
# the <developer> element that 1.0 asks for in place of <developer_name>, and reports it as an
# unknown tag: there, and only there, that one report is let through (validate-tree indents
# its reports under the file's name).
appstream_verdict() {
    local output version
    output=$(appstreamcli "$@" --no-net --strict 2>&1) && echo ok && return
    version=$(appstreamcli --version | sed -n 's/^AppStream version: \([0-9.]*\)$/\1/p')
    if [ -n "$version" ] && dpkg --compare-versions "$version" lt 1.0 &&
        grep -qE '^ *I: .*: unknown-tag developer$' <<<"$output" &&
        ! grep -E '^ *[EWI]: ' <<<"$output" | grep -qvE '^ *I: .*: unknown-tag developer$'; then
        echo ok
        return
    fi
    echo "${output:-status $?}"
}

prefix=$(mktemp -d)
on_exit 'rm -rf "$prefix"'
cmake --install "$build" --prefix "$prefix/usr" >/dev/null || give_up "cmake --install failed"

desktop=$prefix/usr/share/applications/$id.desktop
metainfo=$prefix/usr/share/metainfo/$id.metainfo.xml
check "desktop-file-validate accepts $id.desktop" "$(verdict_of desktop-file-validate "$desktop")" ok
check "appstreamcli validate accepts the metainfo" \
    "$(appstream_verdict validate "$metainfo")" ok
check "appstreamcli validate-tree accepts the installed tree" \
    "$(appstream_verdict validate-tree "$prefix")" ok

# Exactly these files, no more.
expected=(
    "usr/bin/$executable"
    "usr/share/applications/$id.desktop"
    "usr/share/metainfo/$id.metainfo.xml"
    "usr/share/dbus-1/services/$id.service"
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
    "usr/share/man/man1/$executable.1.gz"
    "usr/share/doc/rental-counter/copyright"
    "usr/share/doc/rental-counter/changelog.gz"
)
for size in "${icon_sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
check "the installed files (< expected, > installed)" \
    "$(diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find usr -type f | sort))" ""

# Each file is what its place promises.
check "$executable is executable" "$([ -x "$prefix/usr/bin/$executable" ] && echo yes)" yes
check "the desktop file's Exec" "$(desktop_value "$desktop" Exec)" "$executable"
check "the desktop file's Icon" "$(desktop_value "$desktop" Icon)" "$id"
check "the desktop file's StartupWMClass, the windows' class" \
    "$(desktop_value "$desktop" StartupWMClass)" "$executable"
check "the desktop file is DBusActivatable" "$(desktop_value "$desktop" DBusActivatable)" true
service=$prefix/usr/share/dbus-1/services/$id.service
check "the D-Bus service file's name" "$(sed -n 's/^Name=//p' "$service")" "$id"
check "the D-Bus service file's program" "$(sed -n 's/^Exec=//p' "$service")" "/usr/bin/$executable"
check "the metainfo's id" "$(grep -c "<id>$id</id>" "$metainfo")" 1
check "the metainfo launches the desktop file" \
    "$(grep -c "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo")" 1
check "the metainfo names its developer, by the application ID's first part" \
    "$(developer_of "$metainfo")" "${id%.*}: The rental-counter developers"
check "the metainfo provides the program" "$(grep -c "<binary>$executable</binary>" "$metainfo")" 1
check "the metainfo has a release $version" "$(grep -c "<release version=\"$version\"" "$metainfo")" 1
for size in "${icon_sizes[@]}"; do
    png=$prefix/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    check "the ${size}x${size} icon's size" "$(identify -format '%wx%h' "$png" 2>&1)" "${size}x${size}"
done
check "the manual page is section 1 of $executable" \
    "$(zcat "$prefix/usr/share/man/man1/$executable.1.gz" | grep -c "^\.TH RENTAL-COUNTER 1 ")" 1
# The page as man shows it, with groff's warnings on: none, and every section there.
manual=$prefix/usr/share/man/man1/$executable.1.gz
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >"$prefix/manual.txt")
man_status=$?
check "man -l shows the manual page" "$man_status" 0
check "man -l gives no warning" "$man_warnings" ""
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    check "the manual page shows its $section" "$(grep -c "^$section\$" "$prefix/manual.txt")" 1
done
check "the manual page tells how to type a reading" \
    "$(tr -s ' \n' '  ' <"$prefix/manual.txt" |
        grep -c "Type 12000, not 12,000; where the locale groups digits with a point, not 12.000 either.")" 1
check "the manual page writes the rates as the window does" \
    "$(tr -s ' \n' '  ' <"$prefix/manual.txt" | grep -c 'daily charge (\$39 per day).*(\$0.35 per mile)')" 1
zcat "$prefix/usr/share/doc/rental-counter/changelog.gz" >"$prefix/changelog"
check "the changelog's latest version is the project's" \
    "$(dpkg-parsechangelog -l "$prefix/changelog" -S Version 2>&1)" "$version"

finish_checks "installed files: ${#expected[@]} files where desktops look for them"
