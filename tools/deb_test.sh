#!/usr/bin/env bash
# The .deb as a player gets it: CPack packs what `cmake --install` installs; the package is unpacked
# (dpkg -x) into a temporary folder, its desktop entry and store description are validated, its icons
# checked, and its own binary plays levels 1-3 headless from another working directory.
#   tools/deb_test.sh      (VELMORA_BUILD_DIR as for tools/build.sh; the package is left in build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" play package
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/build.sh" --only velmora --only velmora_icons >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }

(cd "$build" && cpack >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/package/velmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "the package depends on no SDL2: $(dpkg-deb -f "$deb" Depends)"

dpkg -x "$deb" "$work/root"
usr=$work/root/usr
id=org.velmora.Velmora
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the AppStream metainfo does not validate"; }
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
[ -f "$usr/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x$h, not ${size}x$size"
done
for font in wqy-microhei.ttc DejaVuSans.ttf; do
  [ -s "$usr/share/velmora/fonts/$font" ] || fail "no packaged font $font"
  [ -s "$usr/share/doc/velmora/$font.copyright" ] || fail "no licence of the packaged font $font"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
got=$(env -u VELMORA_RESOURCES "$usr/bin/velmora" --version)
[ "$got" = "velmora $version" ] || fail "--version says \"$got\", not \"velmora $version\""
env -u VELMORA_RESOURCES -u VELMORA_FONT -u VELMORA_LATIN_FONT HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$usr/bin/velmora" --headless --autoplay --levels 1-3 --shots "$work/shots" --console "$work/console.log" \
  >"$work/autoplay.txt" || { tail -20 "$work/console.log" "$work/autoplay.txt" >&2; fail "levels 1-3 did not play"; }
grep -q '^autoplay: 3 of 3 levels solved' "$work/autoplay.txt" || { cat "$work/autoplay.txt" >&2; fail "levels 1-3 not solved"; }
[ "$(find "$work/shots" -name '*.png' | wc -l)" -eq 6 ] || fail "not every level's start and solved screens were written"
echo "deb test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) unpacked plays levels 1-3 from another folder"
