#!/usr/bin/env bash
# Configures and builds into build/ (or $VELMORA_BUILD_DIR); extra arguments go to cmake configure.
#   tools/build.sh [--only TARGET]... [cmake arguments]
# --only builds the targets named (./play: velmora); a build folder made for them leaves out the tests
# and the benchmarks unless the arguments ask for them (./play installs no test library), and one made
# before keeps its options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
jobs=${VELMORA_JOBS:-$(nproc)}
targets=()
options=()
while [ "${1:-}" = "--only" ]; do
  targets+=(--target "$2")
  shift 2
  [ -f "$build/CMakeCache.txt" ] || options=(-DBUILD_TESTING=OFF -DVELMORA_BENCHMARKS=OFF)
done
# A new build folder uses Ninja where it is installed (it keeps both cores of a small machine busy to the
# end); an existing one keeps the generator it was made with.
generator=()
[ -f "$build/CMakeCache.txt" ] || ! command -v ninja >/dev/null || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=${VELMORA_BUILD_TYPE:-RelWithDebInfo} \
  "${options[@]}" "$@" >/dev/null
cmake --build "$build" -j "$jobs" "${targets[@]}"
