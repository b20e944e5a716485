#!/usr/bin/env bash
# Bad input at start: a corrupt preference store, a store on a disk without room, a corrupt level
# catalogue, level template, game scene and each settings file, one at a time. Each must give one clear error line (naming the file) and a game that
# runs on (exit 0), or, where nothing can run (the game scene), a clean exit 1 with that one line.
#   tools/bad_input.sh        (VELMORA_BUILD_DIR as for tools/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/velmora_for_runs.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
garbage='{ "levels": [ { "lv": "one", '$'\x01\xff''broken'

# A copy of the content with one file replaced: links to everything else.
overlay() {
  local dir=$1 file=$2
  mkdir -p "$dir"
  cp -rs "$root/resources/." "$dir/"
  rm -f "$dir/$file"
  printf '%s' "$garbage" >"$dir/$file"
}

failed=0
# case NAME EXPECTED_EXIT -- velmora arguments...
check() {
  local name=$1 expect=$2
  shift 3
  set +e
  ${wrap:-} "$velmora" --headless --frames 120 --console "$work/$name.console" "$@" >/dev/null 2>"$work/$name.stderr"
  local code=$?
  set -e
  local errors
  errors=$(grep -c '^error: ' "$work/$name.console" 2>/dev/null || true)
  local line
  line=$(grep -m1 '^error: ' "$work/$name.console" 2>/dev/null | cut -c1-170 || true)
  local verdict=ok
  if [ "$code" -ne "$expect" ] || [ "$errors" -ne 1 ]; then verdict=FAIL; failed=1; fi
  printf '  %-4s %-22s exit %s (want %s), %s error line(s): %s\n' "$verdict" "$name" "$code" "$expect" "$errors" "$line"
}

echo "bad input at start, one corrupt file at a time:"
mkdir -p "$work/prefs-data"
printf 'SQLite format 3\0%s' "$garbage" >"$work/prefs-data/prefs.sqlite"
check "preference store" 0 -- --data-dir "$work/prefs-data"

# No room on the disk (a file may not grow past 16 KiB): the store is read as it is and says so once.
"$velmora" --headless --seconds 2 --data-dir "$work/full-data" --console /dev/null \
  --script <(printf 'wait 1\nconsent agree\nwait 1\n') >/dev/null 2>&1
printf '#!/usr/bin/env bash\ntrap "" XFSZ\nulimit -f 16\nexec "$@"\n' >"$work/no-room"
chmod +x "$work/no-room"
wrap="$work/no-room" check "store without room" 0 -- --data-dir "$work/full-data"

overlay "$work/res-catalogue" levels.json
check "level catalogue" 0 -- --data-dir "$work/d1" --resources "$work/res-catalogue"

overlay "$work/res-level" Levels/Level00001.json
check "level 1 template" 0 -- --data-dir "$work/d2" --resources "$work/res-level"

overlay "$work/res-scene" Scenes/Game.json
check "game scene" 1 -- --data-dir "$work/d3" --resources "$work/res-scene"

for settings in "$root"/resources/Settings/*.json; do
  name=$(basename "$settings" .json)
  overlay "$work/res-$name" "Settings/$name.json"
  check "settings $name" 0 -- --data-dir "$work/d-$name" --resources "$work/res-$name"
done
[ $failed -eq 0 ] && echo "  every corrupt file gave one error line" || echo "  FAIL: see the lines above"
exit $failed
