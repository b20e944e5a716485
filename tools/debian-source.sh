#!/usr/bin/env bash
# Unpacks the Debian source package of an installed binary package (at the installed version) into
# WORK_DIR, through a private apt configuration (tools/debian-apt.sh); prints the unpacked folder.
#   tools/debian-source.sh BINARY_PACKAGE WORK_DIR
# Exits non-zero with the reason on stderr when it cannot (the package not installed, no network).
set -euo pipefail
package=${1:?usage: debian-source.sh BINARY_PACKAGE WORK_DIR}
work=${2:?usage: debian-source.sh BINARY_PACKAGE WORK_DIR}
read -r name ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package" 2>/dev/null) ||
  { echo "debian-source: $package is not installed" >&2; exit 1; }
mkdir -p "$work"
. "$(dirname "$0")/debian-apt.sh"
debian_src_apt "$work/apt"
apt-get "${apt_opts[@]}" update -qq >&2
(cd "$work" && apt-get "${apt_opts[@]}" source -qq "$name=$ver" >&2)
src=$(find "$work" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)
[ -n "$src" ] || { echo "debian-source: $name $ver did not unpack" >&2; exit 1; }
echo "$src"
