#!/usr/bin/env bash
# Checks the desktop files of a build and where `cmake --install` puts them:
#   installed_files_test.sh BUILD_DIR APPLICATION_ID EXECUTABLE VERSION "ICON_SIZES"
# The desktop file and metainfo are validated as built and again as installed, and the
# installed tree must hold exactly the files desktops, man and dpkg look for.
set -euo pipefail
# A command that stops the script (set -e) says so.
trap 'echo "FAIL: the check stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
build=$1 id=$2 executable=$3 version=$4
read -r -a icon_sizes <<<"${5//;/ }"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Prints the value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$2=//p" "$1"; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

desktop=$prefix/usr/share/applications/$id.desktop
metainfo=$prefix/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net --strict "$metainfo" >"$prefix/validate.log" 2>&1 ||
    { cat "$prefix/validate.log"; fail "appstreamcli validate rejects the metainfo"; }
appstreamcli validate-tree --no-net --strict "$prefix" >"$prefix/validate.log" 2>&1 ||
    { cat "$prefix/validate.log"; fail "appstreamcli validate-tree rejects the installed tree"; }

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
diff <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$prefix" && find usr -type f | sort) || fail "the installed files differ (< expected, > installed)"

# Each file is what its place promises.
[ -x "$prefix/usr/bin/$executable" ] || fail "$executable is not executable"
[ "$(desktop_value "$desktop" Exec)" = "$executable" ] || fail "Exec is not $executable"
[ "$(desktop_value "$desktop" Icon)" = "$id" ] || fail "Icon is not $id"
[ "$(desktop_value "$desktop" StartupWMClass)" = "$executable" ] ||
    fail "StartupWMClass is not the windows' class, $executable"
[ "$(desktop_value "$desktop" DBusActivatable)" = true ] || fail "the desktop file is not DBusActivatable"
service=$prefix/usr/share/dbus-1/services/$id.service
grep -qx "Name=$id" "$service" || fail "the D-Bus service file does not name $id"
grep -qx "Exec=/usr/bin/$executable" "$service" ||
    fail "the D-Bus service file does not start /usr/bin/$executable"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
grep -q "<binary>$executable</binary>" "$metainfo" || fail "the metainfo does not provide $executable"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
for size in "${icon_sizes[@]}"; do
    png=$prefix/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is not ${size} pixels square"
done
grep -q "^\.TH RENTAL-COUNTER 1 " <(zcat "$prefix/usr/share/man/man1/$executable.1.gz") ||
    fail "the manual page is not section 1 of $executable"
zcat "$prefix/usr/share/doc/rental-counter/changelog.gz" >"$prefix/changelog"
changelog_version=$(dpkg-parsechangelog -l "$prefix/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest version is $changelog_version, the project's $version"

if [ "$failures" -ne 0 ]; then
    echo "installed files: $failures failed" >&2
    exit 1
fi
echo "installed files: ${#expected[@]} files where desktops look for them"
