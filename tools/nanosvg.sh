#!/usr/bin/env bash
# Prints the folder that holds nanosvg.h and nanosvgrast.h as Debian's SDL2_image source package of
# the installed libsdl2-image-dev has them (the code SDL_image rasterises SVGs with), unpacked once
# into a cache outside the clone; the engine's SVG rasteriser builds on them (cmake/nanosvg.cmake).
# Exits non-zero with the reason on stderr when it cannot (no such package installed, no network).
set -euo pipefail
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-native
read -r name ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' libsdl2-image-dev 2>/dev/null) ||
  { echo "nanosvg: libsdl2-image-dev is not installed" >&2; exit 1; }
dir=$cache_root/$name-$ver
if [ -f "$dir/.complete" ]; then
  echo "$dir"
  exit 0
fi
log() { echo "nanosvg: $*" >&2; }
log "unpacking $name $ver's nanosvg into $dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$("$(dirname "$0")/debian-source.sh" libsdl2-image-dev "$work")
[ -n "$src" ] && [ -f "$src/nanosvg.h" ] && [ -f "$src/nanosvgrast.h" ] ||
  { log "no nanosvg.h and nanosvgrast.h in $name $ver"; exit 1; }
# Put in place whole by one rename: two builds configuring at once (./test and ./test --asan) may both
# get here, and the one that comes second keeps the first one's folder.
mkdir -p "$cache_root"
stage=$(mktemp -d "$cache_root/.stage-XXXXXX")
chmod 755 "$stage"
cp "$src/nanosvg.h" "$src/nanosvgrast.h" "$src/LICENSE.txt" "$stage/"
touch "$stage/.complete"
[ -f "$dir/.complete" ] || rm -rf "$dir"
mv -T "$stage" "$dir" 2>/dev/null || rm -rf "$stage"
[ -f "$dir/.complete" ] || { log "could not put $dir in place"; exit 1; }
echo "$dir"
