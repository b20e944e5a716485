#!/usr/bin/env bash
# Unpacks the Debian source package of an installed binary package (at the installed version) into
# WORK_DIR, through a private apt configuration whose only entries are the deb-src twins of the
# machine's own sources (the system's configuration stays as it is); prints the unpacked folder.
#   tools/debian-source.sh BINARY_PACKAGE WORK_DIR
# Exits non-zero with the reason on stderr when it cannot (the package not installed, no network).
set -euo pipefail
package=${1:?usage: debian-source.sh BINARY_PACKAGE WORK_DIR}
work=${2:?usage: debian-source.sh BINARY_PACKAGE WORK_DIR}
read -r name ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package" 2>/dev/null) ||
  { echo "debian-source: $package is not installed" >&2; exit 1; }
mkdir -p "$work"
apt_dir=$work/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Get::List-Cleanup=0")
apt-get "${apt_opts[@]}" update -qq >&2
(cd "$work" && apt-get "${apt_opts[@]}" source -qq "$name=$ver" >&2)
src=$(find "$work" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)
[ -n "$src" ] || { echo "debian-source: $name $ver did not unpack" >&2; exit 1; }
echo "$src"
