#!/usr/bin/env bash
# Crash safety: starts a long autoplay, kills it with SIGKILL at a random moment, and checks the saved
# progress; KILLS times. After each kill the preference store must be intact and its level must be the
# last one reached or the one before: with N the last level autoplay reported solved, the saved level
# (index + 1) is N-1, N or N+1. The game must then start again on that store without an error line.
#   tools/crash_safety.sh [-k KILLS] [-l LEVELS] [-t MAX_MS] [-s SEED]
#   defaults: 300 kills of an autoplay of levels 1-300, killed 0..MAX_MS ms after exec (default: the
#   run's own length, measured first), seed 1
# Needs `velmora --headless --autoplay --levels A-B`; says "autoplay not available" and fails otherwise.
# VELMORA_BUILD_DIR as for tools/build.sh. Exit code 0 when every kill left a good store.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=300 levels=1-300 maxMs="" seed=1
while getopts "k:l:t:s:h" opt; do
  case $opt in
    k) kills=$OPTARG ;;
    l) levels=$OPTARG ;;
    t) maxMs=$OPTARG ;;
    s) seed=$OPTARG ;;
    *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
. "$root/tools/velmora_for_runs.sh" crash_safety
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
keep=0
trap '[ $keep -eq 1 ] && echo "  kept: $work" || rm -rf "$work"' EXIT

# The saved level index and the store's own check, read from a copy so the original stays as killed.
inspect() {
  python3 - "$1" <<'EOF'
import sqlite3, sys
try:
    # A copy: reading may replay its write-ahead log, which needs write access.
    db = sqlite3.connect(sys.argv[1])
    check = db.execute("PRAGMA integrity_check").fetchone()[0]
    # Killed between making the file and its table: a new player's store, which the game completes.
    if not db.execute("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").fetchone():
        print(0, check.replace(" ", "_"))
        sys.exit(0)
    row = db.execute("SELECT value FROM prefs WHERE key = 'currentlevel'").fetchone()
    print(row[0] if row else 0, check.replace(" ", "_"))
except Exception as e:
    print(-1, ("error:" + str(e)).replace(" ", "_"))
EOF
}

if [ -z "$maxMs" ]; then
  mkdir "$work/full"
  t0=$EPOCHREALTIME
  "$velmora" --headless --autoplay --levels "$levels" --data-dir "$work/full" --console /dev/null >/dev/null 2>&1 || true
  maxMs=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%d", (b - a) * 1000 }')
fi
echo "crash safety: $kills SIGKILLs of autoplay --levels $levels within 0..$maxMs ms of its start, seed $seed"

RANDOM=$seed
bad=0
declare -A offsets=()
for ((i = 1; i <= kills; i++)); do
  run=$work/run
  rm -rf "$run" && mkdir -p "$run/data"
  delayMs=$(( (RANDOM * 32768 + RANDOM) % (maxMs + 1) ))
  "$velmora" --headless --autoplay --levels "$levels" --data-dir "$run/data" --console "$run/console" >"$run/out" 2>&1 &
  pid=$!
  sleep "$(awk -v m="$delayMs" 'BEGIN { printf "%.3f", m / 1000 }')"
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  last=$({ grep -o '^level [0-9]*' "$run/out" || true; } | tail -1 | awk '{ print $2 + 0 }')
  last=${last:-0}
  problem=""
  if [ -f "$run/data/prefs.sqlite" ]; then
    mkdir "$run/copy" && cp "$run/data"/prefs.sqlite* "$run/copy/"
    read -r index check < <(inspect "$run/copy/prefs.sqlite")
    saved=$((index + 1))
    [ "$check" = ok ] || problem="store check: $check"
  else
    # Killed before the store was made: the game starts at level 1, as a new player.
    saved=1
  fi
  offset=$((saved - last))
  if [ -z "$problem" ] && { [ $offset -lt -1 ] || [ $offset -gt 1 ]; } && ! { [ "$last" -eq 0 ] && [ "$saved" -le 2 ]; }; then
    problem="saved level $saved, last solved $last"
  fi
  # The game starts again on what the kill left: no error line, a clean exit.
  if [ -z "$problem" ]; then
    if ! "$velmora" --headless --data-dir "$run/data" --frames 60 --console "$run/restart" >/dev/null 2>&1; then
      problem="restart failed: $(tail -1 "$run/restart")"
    elif grep -q 'preference store' "$run/restart"; then
      problem="restart: $(grep -m1 'preference store' "$run/restart" | cut -c1-160)"
    fi
  fi
  offsets[$offset]=$(( ${offsets[$offset]:-0} + 1 ))
  if [ -n "$problem" ]; then
    bad=$((bad + 1))
    echo "  kill $i at $delayMs ms: $problem"
    [ $bad -eq 1 ] && cp -r "$run" "$work/first-bad"
  fi
done
summary=""
for o in $(printf '%s\n' "${!offsets[@]}" | sort -n); do summary+=" $o:${offsets[$o]}"; done
echo "  saved level minus last solved level, kills:$summary"
if [ $bad -eq 0 ]; then
  echo "  ok: $kills kills, every store intact and at the last level reached or the one before; every restart clean"
else
  echo "  FAIL: $bad of $kills kills left a bad store (the first is kept)"
  keep=1
fi
exit $((bad > 0))
