# Run by CTest when it starts (a test directory's TEST_INCLUDE_FILES): lists the tests of one GoogleTest
# program and registers one CTest test per test suite, named FOLDER.SUITE, that runs the suite's tests in
# one process. A process per suite rather than per test: starting a sanitizer-built program with its fixtures
# costs about half a second of processor time, more than most tests themselves.
# Expects PROGRAM, FOLDER, WORKDIR and ENVIRONMENT (a ;-list) set by the including file.

if(NOT EXISTS "${PROGRAM}")
  add_test(${FOLDER}.NOT_BUILT "${PROGRAM}")
  return()
endif()
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0)
  # The listing failed: one test that runs the program whole shows why.
  add_test(${FOLDER}.LISTING_FAILED "${PROGRAM}")
  set_tests_properties(${FOLDER}.LISTING_FAILED PROPERTIES WORKING_DIRECTORY "${WORKDIR}"
    ENVIRONMENT "${ENVIRONMENT}")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(runnable FALSE)
set(suites)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    # A suite line ("Suite." or "Prefix/Suite.  # TypeParam = ..."); the one before it is kept if any of
    # its tests runs without --gtest_also_run_disabled_tests.
    if(runnable)
      list(APPEND suites "${suite}")
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(runnable FALSE)
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    endif()
  elseif(suite AND line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    set(runnable TRUE)
  endif()
endforeach()
if(runnable)
  list(APPEND suites "${suite}")
endif()

foreach(suite IN LISTS suites)
  set(name "${FOLDER}.${suite}")
  add_test("${name}" "${PROGRAM}" "--gtest_filter=${suite}.*" --gtest_brief=1)
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${WORKDIR}" ENVIRONMENT "${ENVIRONMENT}")
endforeach()
