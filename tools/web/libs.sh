#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_image, SDL2_ttf with freetype, SDL2_mixer, Box2D,
# SQLite) with emscripten from Debian's own source packages, at the versions the native build uses.
# libunibreak is not among them: the archive no longer serves its source, and the web build breaks
# lines by the engine's own subset of the rules (VELMORA_NO_UNIBREAK).
# Emscripten's ports would download from the internet, so they are not used. Each library is built with
# only what the page uses (docs/quality.md lists what each weighs). The result is cached outside the
# clone, keyed by the versions and flags, and a second build reuses it.
# Built for size (-Oz), except SDL_image, whose SVG rasteriser takes 2.3 times as long at -Oz (216 of the
# game's pictures at 400 x 400 under node: 362 ms at -O2, 828 ms at -Oz); FreeType's text is no slower.
# Box2D, the one library in C++, is built for WebAssembly's exceptions, as the game's code is; the C
# libraries take the same flags. VELMORA_WEB_LIB_FLAGS replaces the compile flags of all, for
# measuring another optimisation level.
# Prints the prefix that holds include/ and lib/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${1:?usage: libs.sh WORK_DIR}
jobs=${VELMORA_JOBS:-$(nproc)}
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-web

# Each library: the binary package whose source we build, so the version follows the native one.
libs=(libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libbox2d-dev libsqlite3-dev libfreetype-dev)
flags=${VELMORA_WEB_LIB_FLAGS:-"-Oz -fwasm-exceptions"}
fast_flags=${VELMORA_WEB_LIB_FLAGS:-"-O2 -fwasm-exceptions"}
emver=$(dpkg-query -W -f='${Version}' emscripten)
key="emscripten=$emver;flags=$flags;fast=$fast_flags;recipe=$(cat "$0" "$here/sqlite.sh" | sha256sum | cut -c1-16)"
declare -A srcname srcver
for p in "${libs[@]}"; do
  read -r name ver < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$p")
  srcname[$p]=$name
  srcver[$p]=$ver
  key+=";$name=$ver"
done
prefix=$cache_root/$(printf '%s' "$key" | sha256sum | cut -c1-16)
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Debian's emscripten runs its JavaScript tools under the node on the PATH; another node finds their
# modules (acorn) only in Debian's folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

log() { echo "web libs: $*" >&2; }
log "building into $prefix ($key)"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# A private apt configuration of the deb-src twins of the machine's own sources.
. "$here/../debian-apt.sh"
apt_dir=$work/apt
debian_src_apt "$apt_dir"
if [ ! -f "$apt_dir/.updated" ]; then
  apt-get "${apt_opts[@]}" update -qq >&2
  touch "$apt_dir/.updated"
fi

src=$work/src
mkdir -p "$src"
# Unpacks one source package once; prints its folder.
fetch() {
  local name=$1 ver=$2 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get "${apt_opts[@]}" source -qq "$name=$ver" >&2)
    dir=$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

# Built in place; only a finished build is marked complete, an unfinished one is built again.
stage=$prefix
rm -rf "$stage"
mkdir -p "$stage"
# The build type adds only NDEBUG: its own -O3 would come after the flags and win.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage"
  -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG)
cmake_lib() {
  local dir=$1
  shift
  rm -rf "$dir/build-web"
  emcmake cmake -S "$dir" -B "$dir/build-web" "${common[@]}" "$@" >&2
  cmake --build "$dir/build-web" -j "$jobs" >&2
  cmake --install "$dir/build-web" >&2
}

log "SDL2"
d=$(fetch "${srcname[libsdl2-dev]}" "${srcver[libsdl2-dev]}")
# The game uses no joystick, haptics, sensors, battery or URL opening, no YUV pictures and no colour-key
# run-length blits; off, they take their code and tables (the controller database) out of the module.
cmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_MISC=OFF \
  -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF "-DCMAKE_C_FLAGS=$flags -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0"

log "freetype"
d=$(fetch "${srcname[libfreetype-dev]}" "${srcver[libfreetype-dev]}")
# The page's fonts are the two TrueType subsets: outlines only, no hinting programs (so FreeType hints
# them with its auto-hinter, with or without the bytecode interpreter), no bitmaps, variations or
# colour layers. Only the modules and options such fonts need are built in.
cat >"$d/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
for option in FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES FT_CONFIG_OPTION_SUBPIXEL_RENDERING FT_CONFIG_OPTION_USE_LZW \
  FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
  FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
  TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES \
  TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT \
  TT_CONFIG_OPTION_BDF; do
  sed -i -E "s|^#define ${option}\b.*|/* & */|" "$d/include/freetype/config/ftoption.h"
done
cmake_lib "$d" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

log "SDL2_ttf"
d=$(fetch "${srcname[libsdl2-ttf-dev]}" "${srcver[libsdl2-ttf-dev]}")
cmake_lib "$d" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

log "SDL2_image"
d=$(fetch "${srcname[libsdl2-image-dev]}" "${srcver[libsdl2-image-dev]}")
# SVG and PNG only (the renderer loads nothing else); stb_image without its JPEG decoder.
cmake_lib "$d" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON "-DCMAKE_C_FLAGS=$fast_flags -DSTBI_NO_JPEG"

log "SDL2_mixer"
d=$(fetch "${srcname[libsdl2-mixer-dev]}" "${srcver[libsdl2-mixer-dev]}")
# The sounds are Ogg Vorbis: decoded by the stb_vorbis that Debian's source keeps; WAV clips still load
# through SDL's own reader.
cmake_lib "$d" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=OFF

log "box2d"
d=$(fetch "${srcname[libbox2d-dev]}" "${srcver[libbox2d-dev]}")
cmake_lib "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

log "sqlite3"
d=$(fetch "${srcname[libsqlite3-dev]}" "${srcver[libsqlite3-dev]}")
"$here/sqlite.sh" "$d" "$stage" "$flags" >&2

touch "$prefix/.complete"
echo "$prefix"
