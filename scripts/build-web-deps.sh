#!/usr/bin/env bash
# Builds the libraries the page links (SDL2, Bullet, Recast/Detour/DetourCrowd) and unpacks Dear
# ImGui's sources, for WebAssembly with Debian's emscripten. Debian's emscripten cannot fetch its
# own ports offline, so SDL2, Bullet and ImGui come from Debian's source packages at the versions
# installed on this machine, fetched through a private apt configuration (the machine's own apt
# sources are read, never changed). Recast/Detour come from RECAST_SOURCE_DIR, or a clone of the
# upstream project at the commit Debian's librecast-dev is built from.
#
# The result goes into a cache folder outside the tree keyed by every version that goes into it,
# so a second run (or a second clone) finds it at once. Prints the prefix as its last line.
#   usage: scripts/build-web-deps.sh            (JOBS, RECAST_SOURCE_DIR, HUNT_WEB_DEPS_CACHE)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
jobs="${JOBS:-$(nproc)}"
cache_root="${HUNT_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/hunt-web-deps}"
recast_commit=e75adf86a91eb3082220085e42dda62679f9a3ea
recast_upstream=https://github.com/recastnavigation/recastnavigation.git

version_of() { dpkg-query -W -f '${source:Version}' "$1" 2>/dev/null; }
sdl_version="$(version_of libsdl2-dev)"
bullet_version="$(version_of libbullet-dev)"
imgui_version="$(version_of libimgui-dev)"
emcc_version="$(emcc --version | head -n1)"
for v in sdl_version bullet_version imgui_version; do
  if [ -z "${!v}" ]; then
    echo "build-web-deps: ${v%_version} is not installed on this machine (run scripts/install-deps.sh)" >&2
    exit 1
  fi
done
if [ -n "${RECAST_SOURCE_DIR:-}" ]; then
  if [ ! -f "$RECAST_SOURCE_DIR/Recast/Include/Recast.h" ]; then
    echo "build-web-deps: RECAST_SOURCE_DIR=$RECAST_SOURCE_DIR has no Recast/Include/Recast.h" >&2
    exit 1
  fi
fi

key="$(printf '%s\n' "$emcc_version" "sdl $sdl_version" "bullet $bullet_version" "imgui $imgui_version" \
  "recast $recast_commit" "$(sha256sum "$0" | cut -c1-64)" | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$work/build.log"
echo "build-web-deps: building into $prefix (log: $log)" >&2

# A private apt with deb-src entries for the machine's own Debian archive.
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list" || true
fi
touch "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" update -qq >>"$log" 2>&1 || { echo "build-web-deps: apt-get update failed, see $log" >&2; exit 1; }
(cd "$work" && apt-get "${apt_opts[@]}" source -qq --download-only \
  "libsdl2=$sdl_version" "bullet=$bullet_version" "imgui=$imgui_version") >>"$log" 2>&1 ||
  { echo "build-web-deps: apt-get source failed, see $log" >&2; exit 1; }
(cd "$work" && for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >>"$log" 2>&1; done)

sdl_src="$(find "$work" -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)"
bullet_src="$(find "$work" -maxdepth 1 -type d -name 'bullet-*' | head -n1)"
imgui_src="$(find "$work" -maxdepth 1 -type d -name 'imgui-*' | head -n1)"

if [ -n "${RECAST_SOURCE_DIR:-}" ]; then
  recast_src="$RECAST_SOURCE_DIR"
else
  recast_src="$work/recastnavigation"
  git clone -q "$recast_upstream" "$recast_src" >>"$log" 2>&1
  git -C "$recast_src" checkout -q "$recast_commit"
fi

# emscripten's optimiser, run at link time (also by configure's checks), needs node to find acorn.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# A step that fails shows the end of its log.
trap 'echo "build-web-deps: failed; the end of $log:" >&2; tail -n 30 "$log" >&2' ERR

# Every object of a shared-memory (threads) link must be built with atomics: all of it -pthread.
flags="-pthread -O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$flags"
  -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF)

step() { echo "build-web-deps: $1" >&2; }
step "SDL2 $sdl_version"
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON >>"$log" 2>&1
cmake --build "$work/sdl-build" -j "$jobs" --target install >>"$log" 2>&1

step "Bullet $bullet_version"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" "${cmake_common[@]}" -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  >>"$log" 2>&1
cmake --build "$work/bullet-build" -j "$jobs" --target install >>"$log" 2>&1

step "Recast/Detour $recast_commit"
emcmake cmake -S "$recast_src" -B "$work/recast-build" "${cmake_common[@]}" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF >>"$log" 2>&1
cmake --build "$work/recast-build" -j "$jobs" --target install >>"$log" 2>&1

step "Dear ImGui $imgui_version (sources)"
mkdir -p "$prefix/imgui/backends"
cp "$imgui_src"/*.cpp "$imgui_src"/*.h "$prefix/imgui/"
cp "$imgui_src"/backends/imgui_impl_sdl.* "$imgui_src"/backends/imgui_impl_opengl3* "$prefix/imgui/backends/"

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
