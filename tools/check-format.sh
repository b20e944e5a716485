#!/usr/bin/env bash
# Checks that the C++ lines a change touched follow .clang-format.
#   tools/check-format.sh [BASE]   the lines changed from BASE (default: the last commit's parent) to HEAD
# Only changed lines are checked, so a file older than .clang-format is not asked to change elsewhere.
# Skipped, with a line saying why, when no C++ file changed or there is no BASE (a first commit or a
# shallow clone). Exit 1 with the diff that would make the change conform, once the one-time reformat
# of the tree is recorded in .git-blame-ignore-revs (which also keeps `git blame` past it); before
# that the diff is printed as a warning, since most files still have their older layout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
base=${1:-HEAD~1}
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "format check: skipped, no commit $base to compare with"
  exit 0
fi
mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" HEAD -- '*.cpp' '*.h')
if [ ${#changed[@]} -eq 0 ]; then
  echo "format check: skipped, no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi
command -v git-clang-format >/dev/null || "$root/tools/deps.sh" format
out=$(git clang-format --style=file --extensions cpp,h --diff "$base" HEAD -- "${changed[@]}")
case "$out" in
  "" | "no modified files to format" | "clang-format did not modify any files")
    echo "format check: ${#changed[@]} changed C++ files since $(git rev-parse --short "$base") follow .clang-format"
    ;;
  *)
    echo "$out"
    if [ ! -f .git-blame-ignore-revs ]; then
      echo "format check: warning only until the tree's one-time reformat is listed in .git-blame-ignore-revs" >&2
      exit 0
    fi
    echo "format check: the lines above do not follow .clang-format; \`git clang-format $base\` mends them" >&2
    exit 1
    ;;
esac
