#!/usr/bin/env bash
# Runs every test: installs what is missing, builds with warnings as errors, runs the
# tests, then builds and runs them again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
jobs=${MAHJONG_JOBS:-$(nproc)}  # MAHJONG_JOBS caps the parallel build and test jobs

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAHJONG_WERROR=ON
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

# The benchmarks are measured by hand; here they only have to run.
for bench in rules_bench engine_bench match_bench; do
  if [[ -x build/release/bin/$bench ]]; then
    SDL_AUDIODRIVER=dummy build/release/bin/$bench --benchmark_min_time=0.01 > /dev/null
  fi
done

# The rules engine and its tool build and pass on their own, with no SDL at all.
cmake -S . -B build/rules-only -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAHJONG_WERROR=ON \
  -DMAHJONG_WITH_ENGINE=OFF -DMAHJONG_BUILD_BENCH=OFF > /dev/null
cmake --build build/rules-only -j"$jobs" --target rules_tests mahjong-hand mahjong-bot bot_tests host_tests match_tests \
  model_tests rules_simulation_tests arena_tests
if ldd build/rules-only/bin/rules_tests build/rules-only/bin/mahjong-hand build/rules-only/bin/mahjong-bot \
    build/rules-only/bin/host_tests build/rules-only/bin/match_tests build/rules-only/bin/model_tests \
    build/rules-only/bin/rules_simulation_tests build/rules-only/bin/arena_tests | grep -qi sdl; then
  echo "the rules engine, the match model, the match rules and the host bridge must not link SDL" >&2
  exit 1
fi
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/rules_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/host_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/match_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/bot_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/model_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/rules_simulation_tests --gtest_brief=1
MAHJONG_RESOURCES="$PWD/resources" build/rules-only/bin/arena_tests --gtest_brief=1

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMAHJONG_WERROR=ON \
  -DMAHJONG_SANITIZE=ON -DMAHJONG_BUILD_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The browser build (its libraries are built once, into build/web): the rules tests for
# WebAssembly under node, then the page in headless chromium. MAHJONG_WEB_TESTS=0 skips it.
if [[ ${MAHJONG_WEB_TESTS:-1} != 0 ]]; then
  tools/web/test.sh build/release/bin/mahjong
fi
