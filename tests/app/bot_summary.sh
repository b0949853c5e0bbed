#!/usr/bin/env bash
# The bot's summary line names its skill, the hit points left and the full-screen adverts shown (the
# start-up app-open advert; a level played with --level ends without asking for another); an unknown
# skill is refused.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$hunt" play --headless --bot --bot-skill expert --level 1 --prefs "$dir/prefs.json" --report "$dir/report.json" 2>/dev/null)
echo "$out"
if ! grep -qE '^result=won level=1 kills=4 coins=\+[0-9]+ time=[0-9.]+s hp=100 skill=expert ads=1 scene=GamePlay$' <<<"$out"; then
  echo "expected an expert win with full health"; exit 1
fi
if ! python3 -c "import json,sys; r=json.load(open(sys.argv[1])); sys.exit(0 if r['hitPoints']==100 and r['botSkill']=='expert' and r['ads']==1 and r['adsRefusedByCap']==0 else 1)" "$dir/report.json"; then
  echo "the report does not carry hitPoints 100, botSkill expert, ads 1 and adsRefusedByCap 0"; exit 1
fi
"$hunt" play --headless --bot --bot-skill wizard --level 1 --prefs "$dir/p2.json" > /dev/null 2> "$dir/stderr"
if [ $? -eq 0 ]; then echo "an unknown skill was accepted"; exit 1; fi
if ! grep -qF -- "--bot-skill takes novice, average or expert" "$dir/stderr"; then cat "$dir/stderr"; exit 1; fi
echo "ok"
