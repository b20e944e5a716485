#!/usr/bin/env bash
# Start-up figure: time from exec to the first frame of level 1 drawn (headless, software render) for the
# game (bench/startup.cpp) against the yardstick (tools/startup_sdl.cpp: an SDL program that opens the
# game's font and draws one text and one small SVG in its frame, the least a game with text and vector
# art does), in turns in the same run. Prints the medians over the rounds and each phase of the game's
# start, on all the cores the shell may use and again pinned to one of them (taskset -c).
#   tools/startup.sh [ROUNDS]      (default 20; VELMORA_BUILD_DIR as for tools/build.sh)
#   VELMORA_PIN_CORE=N: the core of the pinned runs (default the last one the shell may use)
# Each round also starts the game a second time on the data folder of its first start (a returning
# player, the disk cache of rasters filled), and then as a returning player who answered the privacy
# panel (most do: it shows until answered) and saw the level behind it on that earlier start. VELMORA_COMPARE_BUILD=DIR also starts the
# bench/startup of another build folder (an earlier commit), on the resources/ beside it, in the
# same turns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/deps.sh" bench
VELMORA_BUILD_DIR=$build "$root/tools/build.sh" --only startup -DVELMORA_BENCHMARKS=ON >/dev/null
# The yardstick links SDL and its text and image libraries as Debian ships them, as a small game would.
# shellcheck disable=SC2046
g++ -O2 -o "$build/startup_sdl" "$root/tools/startup_sdl.cpp" $(pkg-config --cflags --libs sdl2 SDL2_ttf SDL2_image)
pin=${VELMORA_PIN_CORE:-$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The wall clock in µs just before exec: the child subtracts it from its own reading.
# $cpus: empty for every core, else the core list for taskset.
cpus=
launch() {
  if [ -n "$cpus" ]; then set -- taskset -c "$cpus" "$@"; fi
  ( t=$EPOCHREALTIME; export VELMORA_T0_US=${t/[.,]/}; exec "$@" )
}

other=
if [ -n "${VELMORA_COMPARE_BUILD:-}" ]; then
  other=$(cd "$VELMORA_COMPARE_BUILD" && pwd)
  [ -x "$other/bench/startup" ] || { echo "startup: no $other/bench/startup" >&2; exit 1; }
fi
for ((i = 0; i < rounds; i++)); do
  for mode in all pinned; do
    cpus=; [ $mode = pinned ] && cpus=$pin
    out=$work/$mode && mkdir -p "$out"
    launch "$build/startup_sdl" >>"$out/sdl"
    # A new player each time: an empty data folder, as on the first start after install.
    rm -rf "$work/data" && mkdir "$work/data"
    launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" >>"$out/game" 2>>"$work/err"
    launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" >>"$out/again" 2>>"$work/err"
    # A returning player as most are: the privacy panel answered on an earlier start, whose level was
    # then seen (its pictures made and kept; the start that stands for that is not counted).
    launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" --consent-answered \
      >/dev/null 2>>"$work/err"
    launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" --consent-answered \
      >>"$out/answered" 2>>"$work/err"
    # The same new player with every raster made on the main thread, as a build without threads does.
    rm -rf "$work/data" && mkdir "$work/data"
    VELMORA_RASTER_THREADS=0 launch "$build/bench/startup" --resources "$root/resources" --data-dir "$work/data" \
      >>"$out/nothreads" 2>>"$work/err"
    if [ -n "$other" ]; then
      rm -rf "$work/data" && mkdir "$work/data"
      launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" >>"$out/other" 2>>"$work/err"
      launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" >>"$out/otheragain" 2>>"$work/err"
      launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" --consent-answered \
        >/dev/null 2>>"$work/err"
      launch "$other/bench/startup" --resources "$(dirname "$other")/resources" --data-dir "$work/data" --consent-answered \
        >>"$out/otheranswered" 2>>"$work/err"
    fi
  done
done
if [ -s "$work/err" ]; then sort -u "$work/err" | head -5 >&2; fi

# median of field KEY= over the lines of a file
median() {
  grep -o " $2=[0-9.]*" "$1" | cut -d= -f2 | sort -n | awk '{v[NR]=$1} END {if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else printf "%g\n", (v[NR/2]+v[NR/2+1])/2}'
}
ratio() { awk -v a="$1" -v b="$sdl" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# "met" or how far over the goal a ratio is
goal() { awk -v r="$1" -v g="$2" 'BEGIN { if (r <= g) printf "goal %s x: met", g; else printf "goal %s x: not met, %.2f x over", g, r - g }'; }
scene=$(grep -o 'scene_name=[^ ]*' "$work/all/game" | head -1 | cut -d= -f2)
level=$(grep -o 'level_name=[^ ]*' "$work/all/game" | sort | uniq -c | sort -rn | head -1 | awk '{print $2}' | cut -d= -f2)
for mode in all pinned; do
  d=$work/$mode
  if [ $mode = all ]; then where="all $(nproc) cores"; else where="pinned to core $pin"; fi
  sdl=$(median "$d/sdl" ms)
  game=$(median "$d/game" ms)
  echo "start-up, exec to first frame drawn, median of $rounds rounds, $where ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
  printf '  yardstick (SDL, a font, one text, one small SVG, one software frame): %8s ms   main %s\n' "$sdl" "$(median "$d/sdl" main)"
  r=$(ratio "$game")
  printf '  game, a new player, first frame of %s drawn:    %8s ms   (%s x; %s)\n' "$level" "$game" "$r" "$(goal "$r" 2.0)"
  printf '    phases (ms after exec): main %s, components registered %s, scene %s loaded %s,\n' \
    "$(median "$d/game" main)" "$(median "$d/game" components)" "$scene" "$(median "$d/game" scene)"
  printf '    level present after %s frames %s, drawn %s\n' "$(median "$d/game" frames)" "$(median "$d/game" level)" "$game"
  again=$(median "$d/again" ms)
  printf '  game, second start (same data folder):  %8s ms   (%s x)   scene %s, level %s\n' "$again" "$(ratio "$again")" \
    "$(median "$d/again" scene)" "$(median "$d/again" level)"
  answered=$(median "$d/answered" ms)
  r=$(ratio "$answered")
  printf '  game, a returning player who answered the privacy panel:  %8s ms   (%s x; %s)   scene %s, level %s\n' \
    "$answered" "$r" "$(goal "$r" 1.5)" "$(median "$d/answered" scene)" "$(median "$d/answered" level)"
  nothreads=$(median "$d/nothreads" ms)
  printf '  game, a new player, rasters on the main thread:  %8s ms   (%s x)   level %s\n' "$nothreads" \
    "$(ratio "$nothreads")" "$(median "$d/nothreads" level)"
  if [ -n "$other" ]; then
    for f in other otheragain otheranswered; do
      t=$(median "$d/$f" ms)
      case $f in other) label="a new player" ;; otheragain) label="second start" ;; *) label="answered the panel" ;; esac
      printf '  %s, %s:  %8s ms   (%s x)   main %s, scene %s, level %s\n' "$other" "$label" "$t" "$(ratio "$t")" \
        "$(median "$d/$f" main)" "$(median "$d/$f" scene)" "$(median "$d/$f" level)"
    done
  fi
done
[ "$level" = "none" ] && echo "  note: no level appeared under the level parent; the figure is the scene's first frame" || true
