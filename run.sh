#!/usr/bin/env bash
# Plays the game: installs what is missing, builds, and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/release -j"$(nproc)" --target mahjong
exec build/release/bin/mahjong "$@"
