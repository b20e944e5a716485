#!/usr/bin/env bash
# Checks that every C++ file git tracks follows .clang-format, as the files stand in the work tree.
#   tools/check-format.sh
# The whole tree is checked, not the lines of one commit: a push of several commits is checked as a
# whole, and a file is never left half in the old layout. It takes about a second. An argument (an older
# call's BASE) is accepted and not needed. Exit 1 with the diff that would make each file conform;
# `clang-format -i FILE` mends one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || "$root/tools/deps.sh" format
# A tracked file deleted in the work tree is no longer there to check.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
  echo "format check: no C++ file tracked"
  exit 0
fi
# One clang-format per batch of files, as many batches at a time as there are cores.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --style=file --dry-run -Werror >"$out" 2>&1 ||
  status=$?
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$out" | sort -u)
if [ ${#bad[@]} -eq 0 ] && [ $status -ne 0 ]; then
  # Not a layout fault: clang-format itself could not run or read a file.
  cat "$out" >&2
  echo "format check: clang-format failed (exit $status)" >&2
  exit 2
fi
if [ ${#bad[@]} -eq 0 ]; then
  echo "format check: all ${#files[@]} C++ files follow .clang-format"
  exit 0
fi
for file in "${bad[@]}"; do
  clang-format --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
done
echo "format check: ${#bad[@]} of ${#files[@]} C++ files do not follow .clang-format; \`clang-format -i FILE\` mends one" >&2
exit 1
