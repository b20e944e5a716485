#!/usr/bin/env bash
# Instruction counts of a fixed headless run under callgrind: counts, not seconds, so they are the same
# from run to run (within a few hundred of millions) and a regression shows as a change in them.
#   tools/callgrind.sh [--render] [SCRIPT]      SCRIPT default tools/frame_cost.txt; --render adds a
#                                               software draw of every frame
# Prints the instructions of the whole run, of the frames alone (World::Frame, inclusive) and per frame,
# and the ten functions that cost most inside the frames. VELMORA_BUILD_DIR as for tools/build.sh;
# the callgrind files stay in <build>/callgrind/ for callgrind_annotate or kcachegrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
render=()
if [ "${1:-}" = "--render" ]; then render=(--render); shift; fi
script=${1:-$root/tools/frame_cost.txt}
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/deps.sh" bench
command -v valgrind >/dev/null || { echo "error: valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
VELMORA_BUILD_DIR=$build "$root/tools/build.sh" --only frame_cost -DVELMORA_BENCHMARKS=ON >/dev/null

out=$build/callgrind
mkdir -p "$out"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The same data folder path every time (its length shows in the counts), emptied: a new player.
run() {
  rm -rf "$out/data" && mkdir "$out/data"
  valgrind --tool=callgrind "$@" "$build/bench/frame_cost" --resources "$root/resources" --data-dir "$out/data" \
    --script "$script" "${render[@]}" >"$out/frames.txt" 2>"$out/valgrind.log" ||
    { tail -20 "$out/valgrind.log" >&2; exit 1; }
}
run --callgrind-out-file="$out/whole.out"
run --callgrind-out-file="$out/frames.out" --collect-atstart=no "--toggle-collect=engine::World::Frame(float)"
whole=$(grep -m1 '^summary:' "$out/whole.out" | awk '{print $2}')
frames=$(grep -m1 '^summary:' "$out/frames.out" | awk '{print $2}')
# Frames the world ran (the figures' line counts only those after the first second).
count=$(awk '/^frames=/ { split($1, a, "="); split($2, b, "="); print a[2] + b[2] }' "$out/frames.txt")
echo "callgrind, $(basename "$script")${render:+ with a software draw of every frame}:"
printf '  whole run       %14s instructions\n' "$whole"
printf '  inside frames   %14s instructions over %s frames, %s a frame\n' "$frames" "$count" "$((frames / count))"
echo "  most costly inside frames (self):"
callgrind_annotate --inclusive=no "$out/frames.out" 2>/dev/null | grep -E '^ *[0-9,]+ ' | grep -v 'PROGRAM TOTALS' |
  sed -E 's/\[[^]]*\]$//' | cut -c1-150 | sed 's/^/    /' | awk 'NR <= 10'
