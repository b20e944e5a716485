#!/usr/bin/env bash
# Builds the web version, runs the engine tests built for it under node (cmake/web-tests.cmake: number
# text, values, and where templates and the preference store catch what they threw), then
# the browser tests (tests/web/*.test.mjs) with node's test runner in Debian's headless chromium,
# driven by npm's puppeteer-core (no browser download).
#   VELMORA_WEB_LEVELS=N   the level run plays levels 1..N (default 30)
#   VELMORA_WEB_PHONES=L   the level run's viewports, a comma list of tall (390 × 844 @3), small
#                          (360 × 800 @2); default both, side by side
#   VELMORA_WEB_SHOTS=DIR  the level run keeps each level's start and solved screens there
# Extra arguments go to node's test runner (for example --test-name-pattern=reload).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMORA_WEB_BUILD_DIR:-$root/build-web}
"$root/tools/deps.sh" web-test
"$root/tools/web/build.sh"
build=$(cd "$build" && pwd)
# The engine's unit tests that need no window, built with the page's toolchain, under node (whose
# own fetch would take the module's file for a URL); the SVG rasteriser's against SDL_image's pixels.
NODE_PATH=${NODE_PATH:-/usr/share/nodejs} cmake --build "$build/page" -j "${VELMORA_JOBS:-$(nproc)}" \
  --target web_unit_tests web_catch_tests web_svg_tests
node --no-experimental-fetch "$build/page/web_unit_tests.js"
# (A picture made in bands is made on threads, which the page has not.)
node --no-experimental-fetch "$build/page/web_svg_tests.js" --gtest_filter=-SvgRasterTest.ASpritesRasterIsTheSameWhereverItIsMade
# The store's tests that fork a writer to kill it or limit the file size need a process of their own.
node --no-experimental-fetch "$build/page/web_catch_tests.js" \
  --gtest_filter=-PrefsTest.WriterKilledAtAnyMomentLeavesAWholeStore:PrefsTest.ABatchOfSetsIsKeptWholeOrNotAtAll:PrefsTest.WhatAKilledFirstStartLeftAsideIsReplaced:PrefsFullDiskTest.*
npm_dir=$build/npm
if ! cmp -s "$root/tests/web/package.json" "$npm_dir/package.json" || [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  mkdir -p "$npm_dir"
  cp "$root/tests/web/package.json" "$npm_dir/package.json"
  # No lock file: it would name the registry; the one dependency is pinned to its version.
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$npm_dir" --no-audit --no-fund --no-package-lock --loglevel=error
fi
export VELMORA_NPM_DIR=$npm_dir VELMORA_PAGE_DIR=$build/page/app VELMORA_WEB_CONTENT=$build/content
export VELMORA_SOURCE_DIR=$root
cd "$root/tests/web"
# One file at a time: each starts its own browser, and the level run is long.
exec node --test --test-concurrency=1 "$@" ./*.test.mjs
