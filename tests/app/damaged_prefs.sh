#!/usr/bin/env bash
# A damaged preference file: every command says so on stderr and in its report's log, the backup's
# values are the ones played with, and the damaged file is kept aside.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs="$dir/prefs.json"
echo '{"prefs": {"score": 777}, "steps": [{"frames": 1}]}' > "$dir/save.json"
echo '{"steps": [{"frames": 1}]}' > "$dir/noop.json"
# Two saves: the second keeps the first as the backup.
"$hunt" script "$dir/save.json" --prefs "$prefs" > /dev/null 2>&1 || { echo "first save failed"; exit 1; }
"$hunt" script "$dir/noop.json" --prefs "$prefs" > /dev/null 2>&1 || { echo "second save failed"; exit 1; }
[ -e "$prefs.bak" ] || { echo "no backup was kept"; exit 1; }

damage() { printf '{"format": 1, "keys": {"score": ' > "$prefs"; }
check() {  # $1: what ran, $2: its stderr, $3: its report
  grep -q "warning: prefs: $prefs is damaged" "$2" || { echo "$1: no warning on stderr"; cat "$2"; exit 1; }
  python3 - "$3" "$prefs" "$1" <<'PY' || exit 1
import json, sys
r = json.load(open(sys.argv[1]))
if not any(l.startswith("warning: prefs: " + sys.argv[2] + " is damaged") for l in r["log"]):
    print(sys.argv[3] + ": the warning is not in the report's log"); sys.exit(1)
if r["prefs"].get("score", {}).get("value") != 777:
    print(sys.argv[3] + ": the backup's score was not loaded: " + json.dumps(r["prefs"].get("score"))); sys.exit(1)
PY
}

damage
echo '{"steps": [{"frames": 1}, {"expect": {"pref": "score", "equals": 777}}]}' > "$dir/check.json"
"$hunt" script "$dir/check.json" --prefs "$prefs" > "$dir/report.json" 2> "$dir/stderr" || { cat "$dir/stderr"; exit 1; }
check "hunt script" "$dir/stderr" "$dir/report.json"
ls "$dir" | grep -q '^prefs.json.damaged' || { echo "the damaged file was not kept aside"; exit 1; }

damage
"$hunt" play --headless --seconds 0.1 --prefs "$prefs" --log "$dir/log.txt" --report "$dir/play.json" > /dev/null 2> "$dir/stderr2"
check "hunt play --log" "$dir/stderr2" "$dir/play.json"
echo ok
