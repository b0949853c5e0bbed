#!/usr/bin/env bash
# Encodes every WAV of a folder as Ogg Vorbis into another (the web page's sounds), at a quality
# that keeps each sound's loudness; a stamp file marks a finished run.
#   usage: scripts/encode-sounds.sh WAV_DIR OGG_DIR
set -euo pipefail
in="$1"
out="$2"
command -v oggenc >/dev/null || { echo "encode-sounds: oggenc not found: install the Debian package vorbis-tools" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.ogg "$out/encode.stamp"
for wav in "$in"/*.wav; do
  oggenc -Q -q 3 -o "$out/$(basename "$wav" .wav).ogg" "$wav"
done
touch "$out/encode.stamp"
