#!/usr/bin/env bash
# Builds with ThreadSanitizer into build-tsan/ and runs every test there.
# Extra arguments go to ctest (./test --tsan -R Ad). VELMORA_TSAN_BUILD_DIR and VELMORA_JOBS apply.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" tsan
build=${VELMORA_TSAN_BUILD_DIR:-$root/build-tsan}
# A race report fails the test that made it (exit code 66 instead of a warning that scrolls by);
# races inside third-party libraries are listed in tools/tsan.supp.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:exitcode=66:suppressions=$root/tools/tsan.supp}
# -O1 with line tables only: quicker to build on two cores than -O2 -g (docs/quality.md), and reports
# still name file and line.
VELMORA_BUILD_DIR=$build VELMORA_BUILD_TYPE=RelWithDebInfo "$root/tools/build.sh" -DVELMORA_SANITIZE=thread \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cd "$build"
ctest --output-on-failure -j "${VELMORA_JOBS:-$(nproc)}" "$@"
