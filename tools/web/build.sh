#!/usr/bin/env bash
# Builds the web version into build-web/ (or $VELMORA_WEB_BUILD_DIR): the libraries from Debian's
# source packages (cached outside the clone), the page's content with its font subset, and the page
# itself in build-web/page/app/ (index.html, index.js, index.wasm, index.data: the first pack, packs/:
# the later levels' files, fetched after the first screen, the manifest, icons/, the service worker
# sw.js, and a .gz and .br copy beside each file that shrinks).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELMORA_WEB_BUILD_DIR:-$root/build-web}
jobs=${VELMORA_JOBS:-$(nproc)}
"$root/tools/deps.sh" web
mkdir -p "$build"
build=$(cd "$build" && pwd)
# Debian's emscripten runs its JavaScript tools under the node on the PATH; another node finds their
# modules (acorn) only in Debian's folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
prefix=$("$root/tools/web/libs.sh" "$build/libs")

# The content: resources/ less what no player needs, plus the font subset made from its texts. It is
# copied anew each build and the page relinks only when it changed.
content=$build/content
rm -rf "$content.new"
mkdir -p "$content.new"
cp -a "$root/resources/." "$content.new/"
rm -rf "$content.new/Solutions"
text_roots=("$root/resources" "$root/framework" "$root/data" "$root/flow" "$root/screen" "$root/puzzles"
  "$root/ads" "$root/sdk" "$root/app")
/usr/bin/python3 "$root/tools/web/font_subset.py" make --font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc \
  --out "$content.new/Fonts/Velmora.ttf" "${text_roots[@]}" 2> >(grep -v "NOT subset" >&2)
# English is drawn in a Latin face (DejaVu Sans, Debian's fonts-dejavu-core): its subset too.
/usr/bin/python3 "$root/tools/web/font_subset.py" make --latin --font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  --out "$content.new/Fonts/VelmoraLatin.ttf" "${text_roots[@]}" 2> >(grep -v "NOT subset" >&2)
# The pictures without what their rasteriser never reads (tools/web/svg_minify.py).
/usr/bin/python3 "$root/tools/web/svg_minify.py" "$content.new"
# The later levels' own files leave the first pack for packs of their own (tools/web/packs.py).
rm -rf "$content-packs.new"
/usr/bin/python3 "$root/tools/web/packs.py" "$content.new" "$content-packs.new" "${text_roots[@]:1}" "$root/engine"
stamp=$(cd "$build" && find "content.new" "content-packs.new" -type f -print0 | sort -z | xargs -0 sha256sum |
  sed 's|\.new/|/|' | sha256sum | cut -c1-16)
if [ "$(cat "$content.stamp" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$content" "$content-packs"
  mv "$content.new" "$content"
  mv "$content-packs.new" "$content-packs"
  echo "$stamp" >"$content.stamp"
else
  rm -rf "$content.new" "$content-packs.new"
fi

generator=()
[ -f "$build/page/CMakeCache.txt" ] || generator=(-G Ninja)
emcmake cmake -S "$root" -B "$build/page" "${generator[@]}" -DCMAKE_BUILD_TYPE=${VELMORA_WEB_BUILD_TYPE:-Release} \
  -DBUILD_TESTING=OFF -DVELMORA_BENCHMARKS=OFF -DVELMORA_WEB_PREFIX="$prefix" -DVELMORA_PAGE_CONTENT="$content" >/dev/null
cmake --build "$build/page" -j "$jobs" --target velmora_page
echo "web page: $build/page/app/index.html"
