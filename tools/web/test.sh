#!/usr/bin/env bash
# The browser build's tests: builds it (tools/web/build.sh --tests), runs the rules tests
# built for WebAssembly under node, then the page in headless chromium from a local
# server, with the native game's summary of the same seeded matches to compare.
#   tools/web/test.sh [NATIVE_GAME]   (default build/release/bin/mahjong, built first)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
mkdir -p "$web_build"
"$here/build.sh" --tests > "$web_build/build.log" 2>&1 ||
  { tail -n 40 "$web_build/build.log"; echo "the browser build failed (all of it in $web_build/build.log)" >&2; exit 1; }

echo "rules tests, WebAssembly under node"
MAHJONG_RESOURCES="$web_root/resources" node --no-experimental-fetch "$web_build/tests/bin/rules_tests.js" --gtest_brief=1
# The match rules and the log saves too, but for the two that need other processes, which a
# page has none of.
echo "match rules and log tests, WebAssembly under node"
MAHJONG_RESOURCES="$web_root/resources" node --no-experimental-fetch "$web_build/tests/bin/match_tests.js" --gtest_brief=1 \
  --gtest_filter='-SaveMatchLog.SavesAtOnceFromSeveralProcessesEachKeepTheirOwnWholeFile:SaveMatchLog.RemovesTheTemporaryFilesOfSavesThatCannotFinish'

native=${1:-$web_root/build/release/bin/mahjong}
[[ -x "$native" ]] || { echo "the native game $native is not built" >&2; exit 1; }
"$native" --simulate 20 --seed 7 > "$web_build/native-summary.txt"

wanted=$(sed -n 's/.*"playwright-core": "\(.*\)".*/\1/p' "$here/test/package.json")
installed=$(sed -n 's/^  "version": "\(.*\)".*/\1/p' "$here/test/node_modules/playwright-core/package.json" 2>/dev/null || true)
if [[ "$installed" != "$wanted" ]]; then
  (cd "$here/test" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "the page, in headless chromium"
node "$here/test/page-test.mjs" "$web_build/site" "$web_build/native-summary.txt"
