#!/usr/bin/env bash
# docs/layout.md names every source file of arith/, windows/ and main/ by its path without the
# extension ("arith/invoice"). Prints the files it misses; fails where it misses one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
doc=$root/docs/layout.md
missing=0
while IFS= read -r file; do
    stem=${file%.*}
    if ! grep -qF "\`$stem\`" "$doc"; then
        echo "docs/layout.md does not name $file"
        missing=$((missing + 1))
    fi
done < <(cd "$root" && find arith windows main \( -name '*.h' -o -name '*.cpp' \) | sort)
((missing == 0)) && echo "docs/layout.md names every source file"
((missing == 0))
