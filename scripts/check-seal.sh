#!/usr/bin/env bash
# Keeps the layers sealed: above the engine (app/, game/, fpskit/, services/) no source includes a
# window, drawing, GUI, physics or navigation library's own headers (SDL, OpenGL, Dear ImGui,
# Bullet, Recast/Detour); engine/render, engine/platform and the engine's other modules wrap them.
# Names each file and line that does, and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*/)?(SDL[^>"]*|imgui[^>"]*|GL/[^>"]*|GLES[^>"]*|glad/[^>"]*|epoxy/[^>"]*|bt[A-Z][^>"]*|Bullet[A-Za-z]*/[^>"]*|Recast[^>"]*|Detour[^>"]*)[>"]'
found=$(grep -rnE "$pattern" --include='*.cpp' --include='*.h' app game fpskit services || true)
if [ -n "$found" ]; then
    echo "check-seal: these files include a library that only the engine may include:" >&2
    echo "$found" >&2
    echo "check-seal: reach it through the engine instead (engine/render, engine/platform, ...)" >&2
    exit 1
fi
echo "check-seal: app, game, fpskit and services include no SDL, OpenGL, ImGui, Bullet or Detour header"
