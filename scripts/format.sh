#!/usr/bin/env bash
# Formats every C++ file with clang-format; with --check only reports files that differ.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard \
    '*.h' '*.hpp' '*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
    bad=0
    for f in "${files[@]}"; do
        if ! clang-format --style=file "$f" | cmp -s - "$f"; then
            echo "format: $f differs from clang-format (run ./wl format)" >&2
            bad=1
        fi
    done
    exit $bad
fi
clang-format --style=file -i "${files[@]}"
