#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as clang-format 14 lays it out with the tree's
# .clang-format, and names the files that are not. With --fix it formats them in place instead
# (`make format`). CLANG_FORMAT picks another binary; it must be version 14, as others lay out
# some constructs differently.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$format" > /dev/null; then
    echo "check-format: $format not found (Debian package clang-format-14)" >&2
    exit 1
fi
if ! "$format" --version | grep -q "version 14\."; then
    echo "check-format: $format is not clang-format 14: $("$format" --version)" >&2
    exit 1
fi

# The tracked files in a clone; in a copy without git, every source folder.
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find app bench engine fpskit game services tests tools \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
fi

if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" -i --style=file
    echo "check-format: formatted ${#files[@]} files"
    exit 0
fi

# Each file is compared with clang-format's output on its own, so that parallel runs cannot mix
# their lines; a file clang-format cannot read (or a configuration it cannot read) counts as not
# formatted, with its message on stderr.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c \
    'set -o pipefail; "$0" --style=file "$1" | cmp -s - "$1" || echo "$1"' "$format" | sort)
if [ ${#bad[@]} -gt 0 ]; then
    printf '%s\n' "${bad[@]}"
    echo "check-format: ${#bad[@]} of ${#files[@]} files are not formatted; \`make format\` formats them" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} files are formatted"
