#!/usr/bin/env bash
# Builds SDL2 from Debian's source package of the installed libsdl2-dev, as a static library that
# loads its window, display and sound back ends when it starts them (X11, Wayland, KMS/DRM,
# PulseAudio, PipeWire, ALSA: SDL's own default) instead of linking them: Debian's libSDL2 links
# 19 libraries directly and 50 come in with them, 4 of a start's 5.5 ms before main, and a
# headless start uses none of them. Installed once into a cache outside the clone, keyed by the
# version and this recipe; prints the prefix (include/, lib/libSDL2.a). cmake/libraries.cmake
# links the game with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${VELMORA_JOBS:-$(nproc)}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-native
read -r name ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' libsdl2-dev 2>/dev/null) ||
  { echo "native SDL: libsdl2-dev is not installed" >&2; exit 1; }
prefix=$cache_root/$name-$ver-$(sha256sum "$0" | cut -c1-12)
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
log() { echo "native SDL: $*" >&2; }
log "building $name $ver into $prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$("$here/debian-source.sh" libsdl2-dev "$work")
mkdir -p "$cache_root"
stage=$(mktemp -d "$cache_root/.stage-XXXXXX")
chmod 755 "$stage"
# Debian's own choices otherwise (its debian/rules): no JACK, aRts, ESD, NAS, DirectFB, no test
# programs; position-independent for the game's executables.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$src" -B "$work/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
  -DCMAKE_INSTALL_LIBDIR=lib -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
  -DSDL_JACK=OFF -DSDL_ARTS=OFF -DSDL_ESD=OFF -DSDL_NAS=OFF -DSDL_DIRECTFB=OFF -DSDL_RPATH=OFF \
  -DSDL_X11_SHARED=ON -DSDL_WAYLAND_SHARED=ON -DSDL_KMSDRM_SHARED=ON -DSDL_PULSEAUDIO_SHARED=ON \
  -DSDL_PIPEWIRE_SHARED=ON -DSDL_ALSA_SHARED=ON -DSDL_SNDIO_SHARED=ON -DSDL_LIBSAMPLERATE_SHARED=ON \
  -DSDL_LIBDECOR_SHARED=ON >"$work/configure.log" 2>&1 || { tail -20 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { tail -20 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$stage/.complete"
[ -f "$prefix/.complete" ] || rm -rf "$prefix"
mv -T "$stage" "$prefix" 2>/dev/null || rm -rf "$stage"
[ -f "$prefix/.complete" ] || { log "could not put $prefix in place"; exit 1; }
echo "$prefix"
