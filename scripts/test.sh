#!/usr/bin/env bash
# Builds every library and test and runs them: the thread tests under ThreadSanitizer first, then every
# test with AddressSanitizer and UndefinedBehaviorSanitizer through CTest. Before the tests run, every
# target is compiled in release form too, where the optimiser finds warnings of its own. Every tree is
# built with warnings as errors. Each stage says what it does. TALVENOR_JOBS caps the parallel build and
# test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${TALVENOR_JOBS:-$(nproc)}"
echo "== checking the build dependencies"
scripts/install-deps.sh
source scripts/compiler-cache.sh
echo "== ThreadSanitizer pass: building the thread tests under build/tsan and running them"
TALVENOR_JOBS="$jobs" scripts/test-tsan.sh
build=build/test
echo "== sanitizer build: every library and test with AddressSanitizer and UBSan under $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENOR_SANITIZE=ON -DTALVENOR_WERROR=ON "${CACHE_ARGS[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
echo "== release build: every library, the program and every test program optimised under build/release-all"
TALVENOR_JOBS="$jobs" scripts/test-release.sh
echo "== tests: every test through CTest"
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
# Leaks inside system libraries are suppressed by name (CTest sets the same for each test).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
echo "== all tests passed"
