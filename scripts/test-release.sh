#!/usr/bin/env bash
# Compiles every library, the program and every test program in release form (-O2) under build/release-all
# with warnings as errors, and runs nothing. Some warnings (array bounds, string overflows, uninitialised
# values) come only from the optimiser's inlining, which the sanitizer trees of scripts/test.sh do without;
# this tree is where a change bringing one fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
build=build/release-all
jobs="${TALVENOR_JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVENOR_WERROR=ON "${CACHE_ARGS[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
