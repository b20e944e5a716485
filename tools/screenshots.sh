#!/usr/bin/env bash
# Runs the game headless through tools/screens.script on a fresh data folder and writes its screenshots
# (a new player's privacy panel, then, agreed, the main screen, right answer, pass view, next level)
# into OUT_DIR (default build/shots).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
out=${1:-$build/shots}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/app/velmora" --headless --resources "$root/resources" \
  --data-dir "$data" --script "$root/tools/screens.script" --shots "$out" --console "$data/console.txt"
ls "$out"
