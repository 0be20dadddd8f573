#!/usr/bin/env bash
# ./run.sh --web [--no-serve]: builds the game for the browser, then serves the page on
# localhost and prints its address (port $MAHJONG_WEB_PORT, 8080 by default), or with
# --no-serve only prints the folder that holds the page.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
serve=1
for arg in "$@"; do
  case "$arg" in
    --no-serve) serve=0 ;;
    *) echo "usage: ./run.sh --web [--no-serve]" >&2; exit 2 ;;
  esac
done
"$here/build.sh" > /dev/null
site="$(cd "$here/../.." && pwd)/build/web/site"
if [[ $serve -eq 0 ]]; then
  echo "$site"
  exit 0
fi
echo "serving $site (Ctrl+C stops)"
exec "$here/serve.py" "$site" "${MAHJONG_WEB_PORT:-8080}"
