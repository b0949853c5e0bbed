#!/usr/bin/env bash
# A headless bot level recorded with --record plays again with --replay to the same summary and
# store, leaving the player's preference file as it was; a damaged copy is refused, naming the file.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
recorded=$("$hunt" play --headless --bot --level 2 --seed 3 --prefs "$dir/prefs.json" --record "$dir/l2.rep" 2>/dev/null)
[ -s "$dir/l2.rep" ] || { echo "no replay was written"; exit 1; }
cp "$dir/prefs.json" "$dir/prefs.before"
out=$("$hunt" play --headless --replay "$dir/l2.rep" --prefs "$dir/prefs.json" 2>"$dir/stderr")
code=$?
echo "$out"
[ $code -eq 0 ] || { cat "$dir/stderr"; echo "the replay exited $code"; exit 1; }
[ "$(head -1 <<<"$out")" = "$recorded" ] || { echo "the replay's summary differs from: $recorded"; exit 1; }
grep -q "match the recording" <<<"$out" || { echo "the replay did not say it matched"; exit 1; }
cmp -s "$dir/prefs.json" "$dir/prefs.before" || { echo "the replay changed the preference file"; exit 1; }
# One byte changed in the middle of the file.
python3 - "$dir/l2.rep" "$dir/bad.rep" <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read()); b[len(b) // 2] ^= 1; open(sys.argv[2], 'wb').write(b)
PY
"$hunt" play --headless --replay "$dir/bad.rep" > /dev/null 2> "$dir/stderr"
[ $? -eq 1 ] || { echo "a damaged replay was not refused with exit 1"; exit 1; }
grep -qF "the replay $dir/bad.rep is refused: it is damaged" "$dir/stderr" || { cat "$dir/stderr"; exit 1; }
echo "ok"
