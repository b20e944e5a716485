#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ (clang, ASan + UBSan) and runs each for a while, then says
# per target: ok, crash, hang, leak or out of memory, with the input that did it.
#   tools/fuzz.sh [-s SECONDS] [-p] [-k] [TARGET...]  TARGET: template catalogue prefs_list script (default all)
#   -s SECONDS   time per target (default 180)      -p   run the targets at once, one core each
#   -k           keep going after a finding (libFuzzer's fork mode), to collect every kind in one run
# Build in $VELMORA_FUZZ_BUILD_DIR (default build-fuzz/); the growing corpus stays there between runs,
# seeded from tests/fuzz/corpus/<target>/. Exit code 1 when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=180
parallel=0
keepGoing=()
while getopts "s:pkh" opt; do
  case $opt in
    s) seconds=$OPTARG ;;
    p) parallel=1 ;;
    k) keepGoing=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1) ;;
    *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(template catalogue prefs_list script)

# libFuzzer ships with clang's runtime package.
"$root/tools/deps.sh" fuzz

build=${VELMORA_FUZZ_BUILD_DIR:-$root/build-fuzz}
CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${VELMORA_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzz}"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}

run_one() {
  local t=$1 dir=$build/runs/$1
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local dict=()
  [ -f "$root/tests/fuzz/$t.dict" ] && dict=(-dict="$root/tests/fuzz/$t.dict")
  # New inputs go into the first folder; the seeds are read, never written.
  set +e
  "$build/${t}_fuzz" "$dir/corpus" "$root/tests/fuzz/corpus/$t" "${dict[@]}" "${keepGoing[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/log" 2>&1
  echo $? >"$dir/rc"
  set -e
}

for t in "${targets[@]}"; do rm -rf "$build/runs/$t/artifacts"; done
if [ $parallel -eq 1 ]; then
  for t in "${targets[@]}"; do run_one "$t" & done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi

failed=0
printf '%-11s %-8s %10s %7s %7s %6s  %s\n' target result runs exec/s cov corpus detail
for t in "${targets[@]}"; do
  dir=$build/runs/$t
  log=$dir/log
  rc=$(cat "$dir/rc")
  stat() { grep -o "^stat::$1: *[0-9]*" "$log" | tail -1 | grep -o '[0-9]*$' || echo "-"; }
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "-")
  corpus=$(find "$dir/corpus" -type f | wc -l)
  result=ok detail=""
  # In fork mode the run ends well whatever it found: the artifacts tell.
  if [ "$rc" -eq 0 ] && [ -n "$(ls "$dir/artifacts" 2>/dev/null)" ]; then rc=1; fi
  if [ "$rc" -ne 0 ]; then
    failed=1
    if grep -q 'ERROR: libFuzzer: timeout' "$log"; then result=hang
    elif grep -q 'ERROR: LeakSanitizer' "$log"; then result=leak
    elif grep -q 'out-of-memory' "$log"; then result=oom
    else result=crash
    fi
    artifact=$(ls -t "$dir/artifacts" 2>/dev/null | head -1)
    what=$(grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|unexpected exception' "$log" | cut -c1-160)
    detail="${what} [input: $dir/artifacts/${artifact}; log: $log]"
    kinds=$({ grep -ohE 'runtime error: .{0,60}|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+|unexpected exception [^:]*' "$log" || true; } | sort -u | wc -l)
    [ ${#keepGoing[@]} -gt 0 ] && detail="$(ls "$dir/artifacts" | wc -l) inputs, $kinds kinds of report; first: $detail"
  fi
  runs=$(stat number_of_executed_units) rate=$(stat average_exec_per_sec)
  # Fork mode prints no final stats: its last status line has the count.
  if [ "$runs" = "-" ]; then
    runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
    rate=$(awk -v n="${runs:-0}" -v s="$seconds" 'BEGIN { printf "%d", n / s }')
  fi
  printf '%-11s %-8s %10s %7s %7s %6s  %s\n' "$t" "$result" "${runs:--}" "$rate" "$cov" "$corpus" "$detail"
done
exit $failed
