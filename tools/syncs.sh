#!/usr/bin/env bash
# Disk syncs (fsync and fdatasync, every thread) of three headless starts of 3 s of game time: a first
# start that leaves the privacy panel unanswered, a first start that agrees, and a returning start
# on the second one's data folder. Each committed change of the progress is synced; this shows what
# else is.
#   tools/syncs.sh            (VELMORA_BUILD_DIR as for tools/build.sh; needs strace)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/velmora_for_runs.sh"
command -v strace >/dev/null || { echo "syncs: strace is not installed (apt-get install strace)" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'wait 1\nconsent agree\nwait 2\n' >"$work/agree.script"
syncs() {
  strace -f -c -e trace=fsync,fdatasync -o "$work/count" "$velmora" --headless --seconds 3 --console /dev/null "$@"
  awk '/total/ { n = $4 } END { print n + 0 }' "$work/count"
}
echo "first start, privacy panel unanswered: $(syncs --data-dir "$work/a")"
echo "first start, agreed:                   $(syncs --data-dir "$work/b" --script "$work/agree.script")"
echo "returning start (agreed before):       $(syncs --data-dir "$work/b")"
