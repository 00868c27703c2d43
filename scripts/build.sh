#!/usr/bin/env bash
# Builds the program talvenor and its libraries in release form under build/release, makes the bundled
# sample from the text files in sample/tables, and starts the program on it (unless TALVENOR_NO_RUN is set,
# or there is no display). The tests are built and run by scripts/test.sh. TALVENOR_JOBS caps the parallel
# jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/compiler-cache.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${CACHE_ARGS[@]}" >/dev/null
cmake --build build/release -j "${TALVENOR_JOBS:-$(nproc)}" --target talvenor sample
if [ -n "${TALVENOR_NO_RUN:-}" ]; then exit 0; fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: run the program under one, e.g."
  echo "  xvfb-run -a build/release/app/talvenor build/release/sample-data/talvenor-sample"
  exit 0
fi
exec build/release/app/talvenor build/release/sample-data/talvenor-sample
