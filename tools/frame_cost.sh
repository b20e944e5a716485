#!/usr/bin/env bash
# Per-frame CPU of the game headless, as a fraction of the 16.7 ms budget of a 60 Hz frame: the fixed
# run (tools/frame_cost.txt, or SCRIPT) played ROUNDS times without and with a software draw of every
# frame (bench/frame_cost.cpp); prints the median over the rounds of each figure.
#   tools/frame_cost.sh [SCRIPT] [ROUNDS]        (default tools/frame_cost.txt, 3; VELMORA_BUILD_DIR)
# Main-thread CPU time from a frame's input step to its render step; the first second is left out
# (start-up has its own figure, tools/startup.sh). VELMORA_COMPARE_BUILD=DIR also plays the run with
# the bench/frame_cost of another build folder (an earlier commit), on the resources/ beside it, in
# the same run; its rows are marked with the folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=${1:-$root/tools/frame_cost.txt}
rounds=${2:-3}
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/deps.sh" bench
VELMORA_BUILD_DIR=$build "$root/tools/build.sh" --only frame_cost -DVELMORA_BENCHMARKS=ON >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() {
  grep -o " $2=[0-9.]*" "$1" | cut -d= -f2 | sort -n | awk '{v[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else printf "%g\n", (v[NR/2]+v[NR/2+1])/2}'
}
echo "per-frame CPU (main thread), $(basename "$script"), median of $rounds rounds ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
printf '  %-22s %7s %9s %9s %9s %9s %14s %9s\n' "" frames "mean ms" "p99 ms" "max ms" "mean/16.7" "busiest s/16.7" "p99/16.7"
other=
[ -n "${VELMORA_COMPARE_BUILD:-}" ] && other=$(cd "$VELMORA_COMPARE_BUILD" && pwd)
for who in this ${other:+other}; do
  bench=$build/bench/frame_cost resources=$root/resources
  [ $who = other ] && bench=$other/bench/frame_cost resources=$(dirname "$other")/resources
  for mode in update draw; do
    flag=(); [ $mode = draw ] && flag=(--render)
    for ((i = 0; i < rounds; i++)); do
      rm -rf "$work/data" && mkdir "$work/data"
      # frame_cost prints two lines; joined, each figure's key is unique.
      "$bench" --resources "$resources" --data-dir "$work/data" --script "$script" "${flag[@]}" |
        tr '\n' ' ' | sed 's/^/ /; s/$/\n/' >>"$work/$who-$mode"
    done
    f=$work/$who-$mode
    label="update only"; [ $mode = draw ] && label="update + software draw"
    [ $who = other ] && label="$label ($(basename "$(dirname "$other")"))"
    printf '  %-22s %7s %9s %9s %9s %9s %14s %9s\n' "$label" "$(median "$f" frames)" "$(median "$f" mean_ms)" \
      "$(median "$f" p99_ms)" "$(median "$f" max_ms)" "$(median "$f" mean)" "$(median "$f" busiest_second_mean)" "$(median "$f" p99)"
  done
done
echo "  busiest second of the draw runs starts at $(median "$work/this-draw" busiest_second_from) s of game time"
