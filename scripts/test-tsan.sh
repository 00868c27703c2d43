#!/usr/bin/env bash
# Builds the thread tests with ThreadSanitizer (build/tsan) and runs them through CTest: the tests whose
# work crosses threads or processes, each test folder naming them with THREADS in its CMakeLists.txt: the
# reader threads of multi-file tables and the fetches and enumerations over them, a table kept open in one
# process while two others write, the remote client against its loopback test servers, the workers behind
# progress dialogs (the listing and deletion workers also over real tables through folders, the drops,
# copies and bulk changes over real tables in the confirm-and-run dialog's worker), the derived searches in
# the searching dialog's worker over a real table, the import worker and its dialog over real tables, the
# continuous import beside a one-shot import, error reports written to the operation log from two threads,
# result rows freed on another thread than made them, the relation check's worker, and the chart shaping
# worker, its progress window and coalesced rebuilds (window tests: offscreen). Each test program of that
# tree is built from only the files of those tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
build=build/tsan
jobs="${TALVENOR_JOBS:-$(nproc)}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENOR_TSAN=ON -DTALVENOR_WERROR=ON "${CACHE_ARGS[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target thread_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
