#!/usr/bin/env bash
# Plays the game: installs what is missing, builds, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# ./run.sh --web [--no-serve]: the game in the browser instead (tools/web/run.sh).
if [[ ${1:-} == --web ]]; then exec tools/web/run.sh "${@:2}"; fi
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/release -j"$(nproc)" --target mahjong
exec build/release/bin/mahjong "$@"
