#!/bin/bash
# hunt play --headless --bot --level N from a fresh store: the bot goes through the real menus
# (privacy prompt, advert consent, Play, the level's button, Start) and wins that level.
set -u
hunt=$1 level=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$hunt" play --headless --bot --level "$level" --prefs "$dir/prefs.json" --log "$dir/log.txt" 2>&1) || { echo "$out"; exit 1; }
echo "$out"
for line in "bot: presses Canvas/PrivacyPolicyPanel/Accept" "bot: presses AdsManager/ConsentDialog/Agree" \
            "bot: presses Canvas/MainmenuPanel/Play" \
            "bot: presses Canvas/Levels/Level$level" "bot: presses Canvas/StartMission/Start"; do
  grep -qxF "$line" "$dir/log.txt" || { echo "missing from the log: $line"; exit 1; }
done
grep -q "^result=won level=$level .*scene=GamePlay" <<<"$out" || { echo "the level was not won"; exit 1; }
