#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the window need; with --web, those
# of the web page's build and its browser test instead (`make web`, `make web-test`).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  librecast-dev libbullet-dev libglm-dev nlohmann-json3-dev
  libsdl2-dev libimgui-dev libcpp-httplib-dev libfmt-dev libstb-dev libcli11-dev libebur128-dev
  libgl-dev libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core
  clang libclang-rt-14-dev clang-format-14
)

# The page: emscripten, its optimiser's acorn, apt-get source's unpacker, the Ogg encoder for its
# sounds, the browser and node for the test (npm only where node came without it).
web_packages=(
  build-essential cmake ninja-build git python3 ca-certificates
  emscripten node-acorn dpkg-dev chromium nodejs vorbis-tools
  libsdl2-dev libbullet-dev libimgui-dev libstb-dev libglm-dev nlohmann-json3-dev libfmt-dev libcli11-dev
  libebur128-dev fonts-dejavu-core
)
if [ "${1:-}" = "--web" ]; then
  packages=("${web_packages[@]}")
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
