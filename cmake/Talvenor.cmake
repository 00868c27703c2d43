# Helpers that keep each folder's CMakeLists.txt to one or two lines.

# Libraries and test programs compile as unity builds: CMake joins their .cpp files, in name order, into
# batches of TALVENOR_UNITY_BATCH files, each batch one compile, so the shared headers (Qt's above all) are
# parsed once per batch rather than once per file. Every file-local name (unnamed namespaces, static
# functions, macros) is therefore unique within its library or test program. A file that cannot share a
# batch carries the source property SKIP_UNITY_BUILD_INCLUSION with a comment why.
option(TALVENOR_UNITY "Compile the libraries and test programs in unity batches" ON)
set(TALVENOR_UNITY_BATCH 8 CACHE STRING "Source files per unity batch (0: one batch per target)")

# talvenor_unity(TARGET)
# Compiles the target's sources in unity batches (when TALVENOR_UNITY is on).
function(talvenor_unity target)
  if(TALVENOR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TALVENOR_UNITY_BATCH})
  endif()
endfunction()

# talvenor_library(NAME [SUBDIRS dir...] [DEPENDS lib...])
# A static library of every .cpp in the calling folder and in the named sub-folders; headers are included
# as "folder/Name.h" or "folder/sub/Name.h".
function(talvenor_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${sub_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  talvenor_unity(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY TALVENOR_LIBRARIES ${name})
endfunction()

# talvenor_tests(FOLDER [QT] [THREADS filter] [DEPENDS lib...])
# One test program per folder of tests/, from every .cpp in it, each test suite registered with CTest.
# QT: the program runs real widgets on Qt's offscreen platform with QTest's input helpers; its main creates
# the application object.
# THREADS: the GoogleTest filter of the tests whose work crosses threads. The ThreadSanitizer tree
# (TALVENOR_TSAN) builds the program from only the files that hold those suites and the files without tests
# (fixtures, helpers), and registers one CTest test that runs the filter; folders without it stay out of
# that tree.
function(talvenor_tests folder)
  cmake_parse_arguments(ARG "QT" "THREADS" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${folder})
  # LeakSanitizer skips the leaks of system libraries named in scripts/lsan.supp.
  set(environment "TALVENOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
                  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp")
  if(TALVENOR_TSAN)
    if(NOT ARG_THREADS)
      return()
    endif()
    talvenor_thread_sources(sources "${ARG_THREADS}" ${sources})
  endif()
  if(ARG_QT)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/QtTestMain.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} Qt6::Test GTest::gtest Threads::Threads)
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  else()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main Threads::Threads)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  talvenor_unity(${target})
  # A test file keeps its fixture in an unnamed namespace, and TEST_F derives the test's class from it at
  # namespace scope. GCC warns of a class whose base or member has internal linkage only when the class
  # is defined in a header (-Wsubobject-linkage: each file including the header would get a type of its
  # own), and a unity batch #includes its .cpp files, so every such test of a batch reads to GCC as
  # defined in a header. Each .cpp is compiled once, in one batch, so that concern cannot arise: the unity
  # test programs leave the warning out. The libraries, and every target built file by file
  # (TALVENOR_UNITY off), keep it.
  if(TALVENOR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(TALVENOR_TSAN)
    add_test(NAME Threads.${folder} COMMAND ${target} --gtest_filter=${ARG_THREADS} --gtest_brief=1
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(Threads.${folder} PROPERTIES ENVIRONMENT "${environment}")
    add_dependencies(thread_tests ${target})
    return()
  endif()
  # One CTest test per test suite, listed from the built program when CTest starts (cmake/TestSuites.cmake).
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(PROGRAM \"$<TARGET_FILE:${target}>\")
set(FOLDER \"${folder}\")
set(WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(ENVIRONMENT \"${environment}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# talvenor_thread_sources(OUT FILTER source...)
# Of the sources, those that define a test of a suite the GoogleTest filter names, and those that define
# no test at all.
function(talvenor_thread_sources out filter)
  string(REPLACE ":" ";" patterns "${filter}")
  set(suites)
  foreach(pattern IN LISTS patterns)
    string(REGEX REPLACE "\\..*$" "" suite "${pattern}")
    string(REPLACE "*" "[A-Za-z0-9_]*" suite "${suite}")
    list(APPEND suites "${suite}")
  endforeach()
  list(JOIN suites "|" suites)
  set(kept)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} all_tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    file(STRINGS ${source} thread_tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\((${suites}),")
    if(thread_tests OR NOT all_tests)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# talvenor_all_libraries(OUT)
# Every library of this build (for benchmarks and fuzz targets); link order follows their own dependencies.
function(talvenor_all_libraries out)
  get_property(libs GLOBAL PROPERTY TALVENOR_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
