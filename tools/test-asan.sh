#!/usr/bin/env bash
# Builds with AddressSanitizer + UndefinedBehaviorSanitizer into build-asan/ and runs every test there.
# Extra arguments go to ctest (./test --asan -R World). VELMORA_ASAN_BUILD_DIR and VELMORA_JOBS apply.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" asan
build=${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}
# Any report fails the test that made it: UBSan stops at its first finding instead of going on, and
# leaks count (third-party libraries' own caches are listed in tools/lsan.supp).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
# clang at -O1 with line tables only: it builds the instrumented code in well under half of g++'s time
# at -O2 -g (docs/quality.md), and reports still name file and line. (CXX counts when the folder is new.)
CXX=${CXX:-clang++} VELMORA_BUILD_DIR=$build VELMORA_BUILD_TYPE=RelWithDebInfo "$root/tools/build.sh" \
  -DVELMORA_SANITIZE=address,undefined "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cd "$build"
jobs=${VELMORA_JOBS:-$(nproc)}
# The window tests run SDL on X11 and D-Bus, whose libraries keep process-wide allocations that nobody
# frees, in code without frame pointers (the stacks end in an unknown module, so no suppression can
# name them). They run in a second pass with the leak check off; every other check stays on.
window='(^|/)Xvfb(Icon)?Test\.'
status=0
ctest --output-on-failure -j "$jobs" -E "$window" "$@" || status=$?
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -j "$jobs" -R "$window" "$@" || status=$?
exit $status
