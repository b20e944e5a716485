#!/usr/bin/env bash
# The monkey: `velmora --headless --monkey SEED --seconds S` for each seed, JOBS at a time; prints each
# run's line (and, for a violation, the time and the last gestures) and fails when any run fails.
#   tools/monkey.sh [-s "SEEDS"] [-t SECONDS] [-j JOBS]
#   defaults: seeds 1 2 3 4 5 6, 300 s of game time each, as many at a time as there are cores
# VELMORA_BUILD_DIR as for tools/build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seeds="1 2 3 4 5 6" seconds=300 jobs=$(nproc)
while getopts "s:t:j:h" opt; do
  case $opt in
    s) seeds=$OPTARG ;;
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
. "$root/tools/velmora_for_runs.sh"
if ! "$velmora" --help | grep -q -- '--monkey'; then
  echo "monkey: not available (velmora --headless --monkey is not built)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
start=$(date +%s)
running=0
for seed in $seeds; do
  # A hang inside one frame is no violation the monkey can see: a run may take a minute per 300 s.
  limit=$(( (seconds / 300 + 1) * 60 ))
  ( timeout "$limit" "$velmora" --headless --monkey "$seed" --seconds "$seconds" >"$work/$seed.out" 2>&1
    rc=$?; [ $rc = 124 ] && echo "monkey: seed $seed: no end after $limit s wall: a hang" >>"$work/$seed.out"
    echo $rc >"$work/$seed.rc" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait
failed=0
for seed in $seeds; do
  cat "$work/$seed.out"
  [ "$(cat "$work/$seed.rc")" = 0 ] || failed=1
done
echo "monkey: seeds $seeds, $seconds s of game time each, $(( $(date +%s) - start )) s wall"
exit $failed
