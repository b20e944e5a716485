#!/usr/bin/env bash
# tools/check-format.sh in a scratch repository: a file that breaks the layout fails the check whichever
# commit brought it, a tree that follows .clang-format passes, and a clang-format that cannot run fails.
#   tests/tools/check_format_test.sh SOURCE_DIR     (exit 77: skipped, no clang-format on the machine)
set -euo pipefail
source=$1
command -v clang-format >/dev/null || { echo "no clang-format: skipped"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
git init -q .
git config user.email test@example.invalid
git config user.name test
mkdir tools
cp "$source/tools/check-format.sh" tools/
cp "$source/.clang-format" .
fail() { echo "check-format test: $*" >&2; exit 1; }

printf 'int main() { return 0; }\n' >good.cpp
git add -A && git commit -qm "a tree that follows the layout"
tools/check-format.sh >out.txt 2>&1 || fail "a conforming tree failed: $(cat out.txt)"

# Two commits: the first breaks the layout, the second (the last one) is fine.
printf 'int  f( ){return 1;}\n' >bad.cpp
git add -A && git commit -qm "breaks the layout"
printf 'int g() { return 2; }\n' >later.cpp
git add -A && git commit -qm "follows it"
status=0
tools/check-format.sh >out.txt 2>&1 || status=$?
[ $status = 1 ] || fail "a file broken two commits back passed (exit $status): $(cat out.txt)"
grep -q 'bad.cpp' out.txt || fail "the failure does not name bad.cpp: $(cat out.txt)"
! grep -q 'later.cpp' out.txt || fail "a conforming file was named: $(cat out.txt)"

# clang-format that cannot run is a failure, not a pass.
git rm -q bad.cpp && git commit -qm "mended"
mkdir broken && printf '#!/bin/sh\nexit 3\n' >broken/clang-format && chmod +x broken/clang-format
status=0
PATH="$scratch/broken:$PATH" tools/check-format.sh >out.txt 2>&1 || status=$?
[ $status = 2 ] || fail "a clang-format that cannot run gave exit $status: $(cat out.txt)"
echo "check-format test: ok"
