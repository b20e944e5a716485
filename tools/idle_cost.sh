#!/usr/bin/env bash
# Idle figure: CPU of the game in a window showing a still level 1 (a new player, the level settled),
# over SECONDS (default 10), as a fraction of one core; beside it a bare SDL window that clears and
# presents every frame (tools/idle_sdl.cpp), for scale. Each runs in a private Xvfb server (GL there
# is Mesa's software renderer), one after the other; the X server's own CPU is shown too.
#   tools/idle_cost.sh [SECONDS]       (VELMORA_BUILD_DIR as for tools/build.sh)
# VELMORA_COMPARE_BUILD=DIR also measures the velmora of another build folder in the same run (a
# build of an earlier commit: before and after side by side), on the resources/ beside that folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
settle=4
"$root/tools/deps.sh" test >/dev/null
source "$root/tools/velmora_for_runs.sh"
# shellcheck disable=SC2046
g++ -O2 -o "$build/idle_sdl" "$root/tools/idle_sdl.cpp" $(pkg-config --cflags --libs sdl2)
work=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
# utime + stime of a process (all its threads), in clock ticks
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure LABEL COMMAND...: starts a private X server, runs the command on it, waits `settle`
# seconds, then counts both processes' CPU over `seconds`.
measure() {
  local label=$1
  shift
  exec 3< <(Xvfb -displayfd 1 -screen 0 800x1000x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xpid <&3
  local display
  read -r display <&3
  DISPLAY=:$display SDL_AUDIODRIVER=dummy "$@" >"$work/out" 2>&1 &
  local pid=$!
  sleep "$settle"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "idle_cost: $label ended early:" >&2
    cat "$work/out" >&2
    exit 1
  fi
  local c0 x0 c1 x1
  c0=$(cpu "$pid")
  x0=$(cpu "$xpid")
  sleep "$seconds"
  c1=$(cpu "$pid")
  x1=$(cpu "$xpid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=
  printf '  %-44s %8.3f of a core   (X server %.3f)\n' "$label" \
    "$(awk -v a="$c0" -v b="$c1" -v t="$ticks" -v s="$seconds" 'BEGIN { print (b - a) / t / s }')" \
    "$(awk -v a="$x0" -v b="$x1" -v t="$ticks" -v s="$seconds" 'BEGIN { print (b - a) / t / s }')"
}

game() {
  local binary=$1 resources=$3 data=$work/data-$RANDOM
  mkdir -p "$data"
  measure "$2" "$binary" --resources "$resources" --data-dir "$data" --console "$data/console.txt"
}

echo "idle CPU over ${seconds} s after ${settle} s, window 480 x 720 under Xvfb ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
measure "bare SDL window presenting every frame" "$build/idle_sdl"
game "$velmora" "game, level 1 at rest" "$root/resources"
if [ -n "${VELMORA_COMPARE_BUILD:-}" ]; then
  other=$(cd "$VELMORA_COMPARE_BUILD" && pwd)
  game "$other/app/velmora" "game, level 1 at rest, $other" "$(dirname "$other")/resources"
fi
