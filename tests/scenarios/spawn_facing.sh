#!/usr/bin/env bash
# On each level the player stands on its spawn point and faces the spawn's way; the report's
# "objects" entry shows where the player is.
set -u
hunt=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for case in "1 0 0" "2 -45 1" "3 135 2"; do
  read -r level yaw spawn <<<"$case"
  cat > "$dir/s.json" <<JSON
{"prefs": {"level": $level}, "report": ["Player", "PlayerSpawns/PlayerSpawn$((spawn + 1))"],
 "steps": [{"load": "GamePlay"}, {"frames": 3}]}
JSON
  "$hunt" script "$dir/s.json" > "$dir/report.json" 2> "$dir/stderr" || { cat "$dir/stderr"; exit 1; }
  python3 - "$dir/report.json" "$level" "$spawn" "$yaw" <<'PY' || exit 1
import json, sys
r = json.load(open(sys.argv[1]))
level, spawn = int(sys.argv[2]), int(sys.argv[3])
player = r["objects"]["Player"]
point = r["objects"][f"PlayerSpawns/PlayerSpawn{spawn + 1}"]
dx = player["position"][0] - point["position"][0]
dz = player["position"][2] - point["position"][2]
yaw_off = (player["euler"][1] - float(sys.argv[4]) + 180) % 360 - 180
print(f"level {level}: player at {player['position']} facing {player['euler']}, spawn {point['position']} {point['euler']}")
if abs(dx) > 0.01 or abs(dz) > 0.01 or abs(yaw_off) > 0.5:
    print(f"level {level}: the player is not on its spawn point facing its way")
    sys.exit(1)
PY
done
echo ok
