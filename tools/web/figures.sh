#!/usr/bin/env bash
# The web build's figures for docs/quality.md (a benchmark, not a test): page transfer size (gzip),
# navigation to level 1 drawn in headless chromium against the native start-up in the same run, and
# the frame cost in the page during the pass celebration.  tools/web/figures.sh [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMORA_WEB_BUILD_DIR:-$root/build-web}
native=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/deps.sh" web-test bench
"$root/tools/web/build.sh" >/dev/null
VELMORA_BUILD_DIR=$native "$root/tools/build.sh" --only startup -DVELMORA_BENCHMARKS=ON >/dev/null
build=$(cd "$build" && pwd)
[ -d "$build/npm/node_modules/puppeteer-core" ] || "$root/tools/web/test.sh" --test-name-pattern=glyph >/dev/null
export VELMORA_NPM_DIR=$build/npm VELMORA_PAGE_DIR=$build/page/app VELMORA_SOURCE_DIR=$root
export VELMORA_STARTUP=$native/bench/startup VELMORA_ROUNDS=${1:-5}
exec node "$root/tools/web/figures.mjs"
