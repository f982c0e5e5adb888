#!/usr/bin/env bash
# Installs the Debian package that `make package` built in dist/ with apt, which brings what it
# depends on: as root directly, as another user through sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
debs=("$root"/dist/rental-counter_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "install-package.sh: no single package in dist/; run make package first" >&2
    exit 1
fi
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${debs[0]}"
