#!/usr/bin/env bash
# Peak memory of an autoplay run: the highest resident set size of `velmora --headless --autoplay
# --levels A-B` (default 1-30) from a fresh data folder, with its wall time and its summary line.
#   tools/autoplay_memory.sh [A-B]      (VELMORA_BUILD_DIR as for tools/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
levels=${1:-1-30}
. "$root/tools/velmora_for_runs.sh" autoplay_memory
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The kernel's own high-water mark of the child, as getrusage reports it once the child is reaped.
python3 - "$build/app/velmora" "$levels" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
run = subprocess.run([sys.argv[1], "--headless", "--autoplay", "--levels", sys.argv[2], "--console", "/dev/null"],
                     capture_output=True, text=True)
wall = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
summary = [l for l in run.stdout.splitlines() if l.startswith("autoplay:")]
print(f"autoplay --levels {sys.argv[2]}: peak RSS {peak / 1024:.1f} MiB, {wall:.2f} s wall, exit {run.returncode}")
print("  " + (summary[-1] if summary else "no summary line: " + (run.stdout + run.stderr).strip()[-200:]))
sys.exit(run.returncode)
PY
