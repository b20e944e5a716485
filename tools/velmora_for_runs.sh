# Sourced by the runners: installs what is missing, builds only the velmora executable into
# $VELMORA_BUILD_DIR (default build/) and sets `build` and `velmora`. With an argument (the runner's
# name) it also insists that the binary has --autoplay. Expects `root` to be set.
"$root/tools/deps.sh" play
build=${VELMORA_BUILD_DIR:-$root/build}
"$root/tools/build.sh" --only velmora >/dev/null
velmora=$build/app/velmora
if [ -n "${1:-}" ] && ! "$velmora" --help | grep -q -- '--autoplay'; then
  echo "$1: autoplay not available (velmora --headless --autoplay is not built yet)" >&2
  exit 1
fi
