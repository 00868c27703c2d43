#!/usr/bin/env bash
# Builds the record-file, query and folder tests with ThreadSanitizer (build/tsan) and runs the tests whose
# work crosses threads or processes: the reader threads of multi-file tables and the fetches and
# enumerations over them, a table kept open in one process while two others write,
# the remote client against its loopback test servers, the workers behind progress dialogs (the listing
# and deletion workers also over real tables through folders, the drops, copies and bulk changes over real
# tables in the confirm-and-run dialog's worker), the derived searches in the searching
# dialog's worker over a real table, the import worker and its dialog over real tables, the continuous import beside a one-shot import, and error reports
# written to the operation log from two threads, result rows freed on another thread than made them, and
# the relation check's worker.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler-cache.sh
build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENOR_TSAN=ON "${CACHE_ARGS[@]}" >/dev/null
cmake --build "$build" -j "${TALVENOR_JOBS:-$(nproc)}" --target test_rtl test_recfile test_query test_folders test_summary test_users test_io
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
"$build/tests/rtl/test_rtl" --gtest_filter='StringList.RowsOutlive*' --gtest_brief=1
"$build/tests/recfile/test_recfile" \
    --gtest_filter='OxRecordThreads.*:OxRecordFetch*.*:OxRecordEnum*.*:OxRecordLongReader.*' \
    --gtest_brief=1
"$build/tests/query/test_query" --gtest_filter='RemoteTest.*' --gtest_brief=1
"$build/tests/folders/test_folders" --gtest_filter='Workers.*:WorkersOnTables.*:DelList.*:RecordDrop.*:RecordCopy.*:RelationCheck.*' \
    --gtest_brief=1
"$build/tests/summary/test_summary" --gtest_filter='DerivedSearch.*' --gtest_brief=1
"$build/tests/io/test_io" --gtest_filter='ReadingTh.*:ReadingSave.*:PdReadingTh.*:ConcurrentImports.*' --gtest_brief=1
"$build/tests/users/test_users" --gtest_filter='QvLogTest.ErrorsReportedOnTwoThreads*' --gtest_brief=1
# The chart shaping worker, its progress window and coalesced rebuilds (window tests: offscreen).
cmake --build "$build" -j "${TALVENOR_JOBS:-$(nproc)}" --target test_charts
QT_QPA_PLATFORM=offscreen "$build/tests/charts/test_charts" --gtest_filter='CheckAbortDlg.*:ChartRebuild.*' --gtest_brief=1
