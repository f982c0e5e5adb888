#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet:
#   install-deps.sh run       what building and running the program needs (packages-run.txt);
#   install-deps.sh package   that and what building its Debian package adds
#                             (packages-package.txt);
#   install-deps.sh           all of it and what the tests add (packages-test.txt), and the
#                             tests' locales.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lists=("$root/packages-run.txt")
case "${1:-all}" in
run) ;;
package) lists+=("$root/packages-package.txt") ;;
all) lists+=("$root/packages-package.txt" "$root/packages-test.txt") ;;
*)
    echo "usage: $0 [run|package]" >&2
    exit 2
    ;;
esac
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
missing=()
for package in "${wanted[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

[ "${1:-all}" != all ] && exit 0
# The tests read the number formats of these locales.
for locale in en_US de_DE fr_FR de_CH en_IN ps_AF; do
    locale -a 2>/dev/null | grep -qx "${locale}.utf8" ||
        "${sudo[@]}" localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
done
