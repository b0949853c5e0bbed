#!/usr/bin/env bash
# A ten-minute session of the bot through the menus, with the shipped remote configuration: the
# summary and the report give the full-screen adverts shown, and the network's frequency cap keeps
# them to the start-up app-open advert and at most one interstitial per 90 s after the first 180 s
# of play (180, 270, ... 540 s: five), refusing the requests in between.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$hunt" play --headless --bot --seconds 600 --fps 30 --prefs "$dir/prefs.json" --report "$dir/report.json" 2>/dev/null)
echo "$out"
ads=$(grep -oE ' ads=[0-9]+ ' <<<"$out" | tr -dc '0-9')
if [ -z "$ads" ]; then echo "the summary gives no ads=N"; exit 1; fi
python3 - "$dir/report.json" "$ads" <<'PY' || exit 1
import json, sys
r = json.load(open(sys.argv[1]))
shown, refused = r["ads"], r["adsRefusedByCap"]
print(f"report: ads={shown} adsRefusedByCap={refused}")
if shown != int(sys.argv[2]):
    sys.exit("the report and the summary differ")
if not 1 <= shown <= 6:
    sys.exit("the frequency cap allows the start-up advert and at most five interstitials in ten minutes")
if refused < 1:
    sys.exit("no request was refused: every level end asks for an interstitial")
PY
echo "ok"
