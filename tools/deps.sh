#!/usr/bin/env bash
# Installs the Debian packages one command needs; does nothing when all are present.
#   tools/deps.sh play|test|asan|tsan|bench|fuzz|package|web|web-test|format|sounds ...   (more than one adds them up)
# play: the compiler, the game's libraries and its fonts, and what unpacks Debian's SDL2_image source for
# the SVG rasteriser's nanosvg (tools/nanosvg.sh). test: also the test and benchmark libraries
# and the window test's X server. asan, fuzz: also clang and its sanitizer runtimes. bench: the
# benchmark libraries. package: the tools that make and check the .deb and its desktop files. web: the
# emscripten toolchain, and what fetches and builds the libraries' Debian sources, the font subset and
# the page's script (terser).
# web-test: also the browser, node's package manager for its driver and GoogleTest's sources for the
# engine tests built for the page's toolchain. format: clang-format and
# git clang-format, for tools/check-format.sh. sounds: the Ogg Vorbis encoder the sound scripts
# (tools/make_*sounds*.py) write with. The tests decode the shipped sounds with libvorbisfile.
set -euo pipefail
game=(
  cmake g++ make ninja-build
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libsqlite3-dev fonts-wqy-microhei
  pkg-config libunibreak-dev fonts-dejavu-core dpkg-dev
)
bench=(pkg-config libbenchmark-dev libsigc++-2.0-dev)
tests=(libgtest-dev libgmock-dev libvorbis-dev xvfb xdotool x11-utils "${bench[@]}")
clang=(clang libclang-rt-dev)
web=(emscripten nodejs python3-fonttools python3-brotli dpkg-dev tcl terser)
[ $# -gt 0 ] || { echo "usage: tools/deps.sh play|test|asan|tsan|bench|fuzz|package|web|web-test|format|sounds ..." >&2; exit 2; }
packages=("${game[@]}")
for command in "$@"; do
  case "$command" in
    play) ;;
    test | tsan) packages+=("${tests[@]}") ;;
    asan) packages+=("${tests[@]}" "${clang[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    fuzz) packages+=("${clang[@]}") ;;
    package) packages+=(dpkg-dev appstream desktop-file-utils) ;;
    web) packages+=("${web[@]}") ;;
    web-test)
      packages+=("${web[@]}" chromium googletest)
      # A node from elsewhere brings its own npm, which Debian's package would conflict with.
      command -v npm >/dev/null || packages+=(npm)
      ;;
    format) packages+=(clang-format) ;;
    sounds) packages+=(vorbis-tools python3) ;;
    *) echo "tools/deps.sh: unknown command \"$command\" (play, test, asan, tsan, bench, fuzz, package, web, web-test, format or sounds)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: missing packages (${missing[*]}) and no sudo to install them" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
