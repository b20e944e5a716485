#!/usr/bin/env bash
# The page on a phone's network (a benchmark, not a test): a new visitor's wait for the game's first
# frame, the loading screen's first paint, a returning visitor's start online and offline, chromium's
# installability check and the page's gzip weight, on the mobile profile of tools/web/phone.mjs.
#   tools/web/phone.sh [ROUNDS]      (3 or more, default 3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMORA_WEB_BUILD_DIR:-$root/build-web}
"$root/tools/deps.sh" web-test
"$root/tools/web/build.sh" >/dev/null
build=$(cd "$build" && pwd)
[ -d "$build/npm/node_modules/puppeteer-core" ] || "$root/tools/web/test.sh" --test-name-pattern=glyph >/dev/null
export VELMORA_NPM_DIR=$build/npm VELMORA_PAGE_DIR=$build/page/app VELMORA_SOURCE_DIR=$root VELMORA_ROUNDS=${1:-3}
exec node "$root/tools/web/phone.mjs"
