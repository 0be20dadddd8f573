#!/usr/bin/env bash
# Builds the game for the browser: installs what is missing, builds the libraries once
# (tools/web/build-deps.sh), then the game, its fonts cut down to the characters it
# shows, its data packages, and the page. Prints the folder that holds the page.
#   tools/web/build.sh           the page, in build/web/site
#   tools/web/build.sh --tests   the rules tests for node as well, in build/web/tests
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/../install-deps.sh"
"$here/../install-deps.sh" "$here/packages.txt"
source "$here/env.sh"
"$here/build-deps.sh"
want_tests=0
[[ ${1:-} == --tests ]] && want_tests=1

host_python=/usr/bin/python3   # Debian's, which has fonttools
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$web_prefix" -DCMAKE_FIND_ROOT_PATH="$web_prefix"
            -DSQLite3_INCLUDE_DIR="$web_prefix/include" -DSQLite3_LIBRARY="$web_prefix/lib/libsqlite3.a"
            -DPICOJSON_INCLUDE_DIR="$web_prefix/include" -DMAHJONG_BUILD_BENCH=OFF)
export PKG_CONFIG_LIBDIR="$web_prefix/lib/pkgconfig" PKG_CONFIG_PATH=""

game="$web_build/game"
emcmake cmake -S "$web_root" -B "$game" "${cmake_args[@]}" -DMAHJONG_BUILD_TESTS=OFF > "$web_build/game.configure.log" 2>&1 ||
  { tail -n 30 "$web_build/game.configure.log"; exit 1; }
cmake --build "$game" -j"$web_jobs" --target mahjong

if [[ $want_tests -eq 1 ]]; then
  tests="$web_build/tests"
  # The tests are listed when they run, not when they are built (there is no node step
  # in the build).
  emcmake cmake -S "$web_root" -B "$tests" "${cmake_args[@]}" -DMAHJONG_WITH_ENGINE=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST > "$web_build/tests.configure.log" 2>&1 ||
    { tail -n 30 "$web_build/tests.configure.log"; exit 1; }
  cmake --build "$tests" -j"$web_jobs" --target rules_tests match_tests
fi

# --- The data: one package for everything but the pictures that come in two densities,
# and one package for each density; the page fetches the one its screen needs.
stage="$web_build/stage"
rm -rf "$stage" && mkdir -p "$stage"/{core,1x,2x}
(cd "$web_root/resources" && find . -type f) | sed 's|^\./||' | sort | while read -r file; do
  case "$file" in
    *@2x.*) part=2x ;;
    *)
      twin="${file%.*}@2x.${file##*.}"
      if [[ -f "$web_root/resources/$twin" ]]; then part=1x; else part=core; fi ;;
  esac
  mkdir -p "$stage/$part/resources/$(dirname "$file")"
  cp "$web_root/resources/$file" "$stage/$part/resources/$file"
done

# The fonts, at the paths the game looks for them, cut down to the characters of its
# texts, its data files and the yaku page.
chars="$web_build/font-characters.txt.new"
"$host_python" - "$web_root" > "$chars" <<'PY'
import pathlib, sys
root = pathlib.Path(sys.argv[1])
seen = set(chr(c) for c in range(0x20, 0x7F))
for folder, patterns in (("src", ("*.cpp", "*.h")), ("resources", ("*.json", "*.html", "*.plist", "*.txt"))):
    for pattern in patterns:
        for path in (root / folder).rglob(pattern):
            seen.update(path.read_text(encoding="utf-8", errors="ignore"))
print("".join(sorted(c for c in seen if c >= " " and c != "\x7f")))
PY
# Cut again only when the characters changed.
fonts="$web_build/fonts/usr/share/fonts"
if ! cmp -s "$chars" "$web_build/font-characters.txt" || [[ ! -f "$fonts/truetype/dejavu/DejaVuSans.ttf" ]]; then
  rm -rf "$web_build/fonts"
  mkdir -p "$fonts/opentype/noto" "$fonts/truetype/dejavu"
  subset() {  # subset SOURCE OUTPUT
    "$host_python" -m fontTools.subset "$1" --font-number=0 --text-file="$chars" --output-file="$2" \
      --layout-features='*' --no-hinting --desubroutinize --drop-tables+=FFTM
  }
  subset /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$fonts/opentype/noto/NotoSansCJK-Regular.ttc"
  subset /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc "$fonts/opentype/noto/NotoSansCJK-Bold.ttc"
  subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/truetype/dejavu/DejaVuSans.ttf"
fi
mv "$chars" "$web_build/font-characters.txt"
cp -a "$web_build/fonts/usr" "$stage/core/"

site="$web_build/site"
rm -rf "$site.part" && mkdir -p "$site.part"
for part in core 1x 2x; do
  folders=()
  for folder in "$stage/$part"/*; do folders+=("$(basename "$folder")@/$(basename "$folder")"); done
  (cd "$stage/$part" && "$host_python" /usr/share/emscripten/tools/file_packager.py "$site.part/data-$part.data" \
     --preload "${folders[@]}" --js-output="$site.part/data-$part.js" --no-node > /dev/null 2>&1)
done
cp "$game/bin/mahjong.js" "$game/bin/mahjong.wasm" "$site.part/"
cp "$here/page/index.html" "$here/page/manifest.json" "$site.part/"
rm -rf "$site" && mv "$site.part" "$site"
echo "$site"
