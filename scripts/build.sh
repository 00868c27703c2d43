#!/usr/bin/env bash
# Builds the subsystem libraries and their test programs in release form under build/release. There is no
# program to run yet: the desktop application comes with the windows. TALVENOR_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${TALVENOR_JOBS:-$(nproc)}"
