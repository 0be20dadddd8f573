#!/usr/bin/env bash
# The browser build's tests: builds it (tools/web/build.sh --tests), runs the rules tests
# built for WebAssembly under node, then the page in headless chromium from a local
# server, with the native game's summary of the same seeded matches to compare.
#   tools/web/test.sh [NATIVE_GAME]   (default build/release/bin/mahjong, built first)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/build.sh" --tests > /dev/null
source "$here/env.sh"

echo "rules tests, WebAssembly under node"
MAHJONG_RESOURCES="$web_root/resources" node --no-experimental-fetch "$web_build/tests/bin/rules_tests.js" --gtest_brief=1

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
