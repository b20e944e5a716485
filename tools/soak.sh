#!/usr/bin/env bash
# Soak: autoplay ROTATIONS rotations of the level list in one process (100 × 30 = 3,000 levels) with the
# ad stand-in set at random from SEED (fill rates, failing shows, late or doubled answers), and checks
# that no level got stuck, that memory did not grow after the first rotation, and that the saved
# progress equals the levels solved.
#   tools/soak.sh [-r ROTATIONS] [-n LEVELS_PER_ROTATION] [-s SEED] [-g GROWTH_KB]
#   defaults: 100 rotations of 30 levels, seed 1, at most 2048 KB of growth after the first rotation
# Needs `velmora --headless --autoplay --levels A-B`; says "autoplay not available" and fails otherwise.
# VELMORA_BUILD_DIR as for tools/build.sh. Exit code 0 when every check holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rotations=100 per=30 seed=1 growthLimit=2048
while getopts "r:n:s:g:h" opt; do
  case $opt in
    r) rotations=$OPTARG ;;
    n) per=$OPTARG ;;
    s) seed=$OPTARG ;;
    g) growthLimit=$OPTARG ;;
    *) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
. "$root/tools/velmora_for_runs.sh" soak

work=$(mktemp -d)
keep=0
# A failed run keeps its output, console, store and samples for a look.
trap '[ $keep -eq 1 ] && echo "  kept: $work" || rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The game's content with one file changed: the ad stand-in's settings, drawn from the seed.
mkdir "$work/resources"
for entry in "$root/resources"/*; do
  [ "$(basename "$entry")" = Settings ] || ln -s "$entry" "$work/resources/"
done
cp -r "$root/resources/Settings" "$work/resources/Settings"
# Every draw is made here, in this shell: a $(...) subshell reseeds RANDOM, so draws made in one would
# not repeat from the seed.
RANDOM=$seed
draws=()
for ((i = 0; i < 13; i++)); do draws+=($RANDOM); done
pick() { local n=$1; shift; local a=("$@"); echo "${a[${draws[$n]} % ${#a[@]}]}"; }
rate() { echo "0.$((50 + ${draws[$1]} % 50))"; }
cat >"$work/resources/Settings/adnetwork.json" <<EOF
{
  "initSucceeds": $(pick 0 true true true false), "initDelay": 0.$((draws[1] % 9 + 1)),
  "networkFirmId": 35, "adsourceId": "standin-src-001",
  "misbehave": "$(pick 2 none none late twice)", "misbehaveFormats": [], "misbehaveStages": [],
  "lateSeconds": $((draws[3] % 20 + 1)),
  "banner":        { "loadDelay": 1.0, "fillRate": $(rate 4), "showFails": $(pick 5 false false true) },
  "interstitial":  { "loadDelay": 1.$((draws[6] % 10)), "fillRate": $(rate 7), "showFails": $(pick 8 false false true),
                     "advertSeconds": $((draws[9] % 6 + 2)), "autoClose": true },
  "rewardedVideo": { "loadDelay": 1.5, "fillRate": $(rate 10), "showFails": $(pick 11 false false true),
                     "advertSeconds": 15, "reward": $(pick 12 true true false), "autoClose": true }
}
EOF
echo "soak: $rotations rotations of $per levels, seed $seed; ad stand-in:"
grep -v '^[{}]' "$work/resources/Settings/adnetwork.json" | sed 's/^ */    /'

levels=$((rotations * per))
mkdir "$work/data"
start=$EPOCHREALTIME
"$velmora" --headless --autoplay --levels "1-$levels" --resources "$work/resources" --data-dir "$work/data" \
  --console "$work/console.log" >"$work/out" 2>&1 &
pid=$!
# Resident memory against levels played, sampled while it runs.
while kill -0 $pid 2>/dev/null; do
  rss=$(awk '/^VmRSS/ { print $2 }' /proc/$pid/status 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(grep -c '^level ' "$work/out" || true) $rss" >>"$work/rss"
  sleep 0.05
done
set +e
wait $pid
code=$?
set -e
seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')

failed=0
summary=$(grep '^autoplay:' "$work/out" | tail -1)
solved=$(grep -c '^level [0-9]* (.*): solved' "$work/out" || true)
helped=$(grep -c 'passed by the help answer' "$work/out" || true)
echo "  run: exit $code, $seconds s wall; ${summary:-no summary line}"
if [ $code -ne 0 ] || [ "$solved" -ne "$levels" ]; then
  failed=1
  echo "  FAIL: $solved of $levels levels solved by their solutions ($helped by the help answer); last lines:"
  grep -v '^level [0-9]* (.*): solved' "$work/out" | tail -5 | sed 's/^/    /'
else
  echo "  ok: no stuck level ($solved solved)"
fi

# Memory: the highest sample after the first rotation against the first sample after it.
if [ -s "$work/rss" ]; then
  read -r base peak last < <(awk -v per="$per" '$1 >= per { if (base == "") base = $2; if ($2 > peak) peak = $2; last = $2 }
    END { print (base == "" ? 0 : base), peak + 0, last + 0 }' "$work/rss")
  overall=$(awk '{ if ($2 > p) p = $2 } END { print p + 0 }' "$work/rss")
  growth=$((peak - base))
  echo "  memory: peak RSS $overall KB; after the first rotation $base KB, highest $peak KB, at the end $last KB (growth $growth KB)"
  if [ "$base" -eq 0 ]; then
    echo "  note: the run ended within the first rotation; no growth figure"
  elif [ $growth -gt "$growthLimit" ]; then
    failed=1
    echo "  FAIL: memory grew by $growth KB after the first rotation (limit $growthLimit KB)"
  fi
fi

# Saved progress: the store's level index once the last next-level press has saved it.
saved=$(python3 - "$work/data/prefs.sqlite" <<'EOF'
import sqlite3, sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
row = db.execute("SELECT value FROM prefs WHERE key = 'currentlevel'").fetchone()
print(row[0] if row else 0)
EOF
)
passed=$((solved + helped))
if [ "$saved" = "$passed" ]; then
  echo "  ok: saved progress $saved equals the levels passed"
else
  failed=1
  echo "  FAIL: saved progress $saved, levels passed $passed ($solved by their solutions)"
fi
errors=$(grep -c 'ERROR' "$work/console.log" || true)
echo "  console: $errors error lines$( [ "$errors" -gt 0 ] && echo "; first: $(grep -m1 ERROR "$work/console.log" | cut -c1-140)")"
keep=$failed
exit $failed
