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
# A private apt configuration whose only entries are the deb-src twins of the machine's own sources;
# the system's configuration stays as it is.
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
