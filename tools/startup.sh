#!/usr/bin/env bash
# Start-up figure: time from exec to the first frame of level 1 drawn (headless, software render) for the
# game (bench/startup.cpp) against a minimal SDL program drawing one frame (tools/startup_sdl.cpp),
# in turns in the same run. Prints the medians over the rounds and each phase of the game's start.
#   tools/startup.sh [ROUNDS]      (default 20; VELMORA_BUILD_DIR as for tools/build.sh)
# Each round also starts the game a second time on the data folder of its first start (a returning
# player, the disk cache of rasters filled), and a third time as a returning player who answered the
# privacy panel (most do: it shows until answered). VELMORA_COMPARE_BUILD=DIR also starts the
# bench/startup of another build folder (an earlier commit), on the resources/ beside it, in the
# same turns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/deps.sh" bench
VELMORA_BUILD_DIR=$build "$root/tools/build.sh" --only startup -DVELMORA_BENCHMARKS=ON >/dev/null
# The yardstick links SDL alone, as a minimal program would.
# shellcheck disable=SC2046
g++ -O2 -o "$build/startup_sdl" "$root/tools/startup_sdl.cpp" $(pkg-config --cflags --libs sdl2)

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The wall clock in µs just before exec: the child subtracts it from its own reading.
launch() {
  ( t=$EPOCHREALTIME; export VELMORA_T0_US=${t/[.,]/}; exec "$@" )
}

other=
if [ -n "${VELMORA_COMPARE_BUILD:-}" ]; then
  other=$(cd "$VELMORA_COMPARE_BUILD" && pwd)
  [ -x "$other/bench/startup" ] || { echo "startup: no $other/bench/startup" >&2; exit 1; }
fi
for ((i = 0; i < rounds; i++)); do
  launch "$build/startup_sdl" >>"$work/sdl"
  # A new player each time: an empty data folder, as on the first start after install.
  rm -rf "$work/data" && mkdir "$work/data"
  launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" >>"$work/game" 2>>"$work/err"
  launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" >>"$work/again" 2>>"$work/err"
  # A returning player as most are: the privacy panel answered on an earlier start.
  launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" --consent-answered \
    >>"$work/answered" 2>>"$work/err"
  # The same new player with every raster made on the main thread, as a build without threads does.
  rm -rf "$work/data" && mkdir "$work/data"
  VELMORA_RASTER_THREADS=0 launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" \
    >>"$work/nothreads" 2>>"$work/err"
  if [ -n "$other" ]; then
    rm -rf "$work/data" && mkdir "$work/data"
    launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" >>"$work/other" 2>>"$work/err"
    launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" >>"$work/otheragain" 2>>"$work/err"
  fi
done
if [ -s "$work/err" ]; then sort -u "$work/err" | head -5 >&2; fi

# median of field KEY= over the lines of a file
median() {
  grep -o " $2=[0-9.]*" "$1" | cut -d= -f2 | sort -n | awk '{v[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else printf "%g\n", (v[NR/2]+v[NR/2+1])/2}'
}
sdl=$(median "$work/sdl" ms)
game=$(median "$work/game" ms)
level=$(grep -o 'level_name=[^ ]*' "$work/game" | sort | uniq -c | sort -rn | head -1 | awk '{print $2}' | cut -d= -f2)
scene=$(grep -o 'scene_name=[^ ]*' "$work/game" | head -1 | cut -d= -f2)
frames=$(median "$work/game" frames)
echo "start-up, exec to first frame drawn, median of $rounds rounds ($(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
printf '  minimal SDL program, one software frame: %8s ms\n' "$sdl"
printf '  game, first frame of %s drawn:    %8s ms   (%s x the SDL program)\n' "$level" "$game" \
  "$(awk -v a="$game" -v b="$sdl" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')"
printf '  game phases (ms after exec): main %s, components registered %s, scene %s loaded %s,\n' \
  "$(median "$work/game" main)" "$(median "$work/game" components)" "$scene" "$(median "$work/game" scene)"
printf '    level present after %s frames %s, drawn %s\n' "$frames" "$(median "$work/game" level)" "$game"
ratio() { awk -v a="$1" -v b="$sdl" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }
again=$(median "$work/again" ms)
printf '  game, second start (same data folder):  %8s ms   (%s x)\n' "$again" "$(ratio "$again")"
printf '    phases: main %s, scene %s, level %s, drawn %s\n' "$(median "$work/again" main)" \
  "$(median "$work/again" scene)" "$(median "$work/again" level)" "$again"
answered=$(median "$work/answered" ms)
printf '  game, a returning player who answered the privacy panel:  %8s ms   (%s x)   scene %s, level %s\n' "$answered" \
  "$(ratio "$answered")" "$(median "$work/answered" scene)" "$(median "$work/answered" level)"
nothreads=$(median "$work/nothreads" ms)
printf '  game, first start, rasters on the main thread:  %8s ms   (%s x)   level %s\n' "$nothreads" \
  "$(ratio "$nothreads")" "$(median "$work/nothreads" level)"
if [ -n "$other" ]; then
  for f in other otheragain; do
    t=$(median "$work/$f" ms)
    label="first start"; [ $f = otheragain ] && label="second start"
    printf '  %s, %s:  %8s ms   (%s x)   main %s, scene %s, level %s\n' "$other" "$label" "$t" "$(ratio "$t")" \
      "$(median "$work/$f" main)" "$(median "$work/$f" scene)" "$(median "$work/$f" level)"
  done
fi
[ "$level" = "none" ] && echo "  note: no level appeared under the level parent; the figure is the scene's first frame" || true
