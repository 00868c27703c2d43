# Helpers that keep each folder's CMakeLists.txt to one or two lines.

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
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY TALVENOR_LIBRARIES ${name})
endfunction()

# talvenor_tests(FOLDER [QT] [DEPENDS lib...])
# One test program per folder of tests/, from every .cpp in it, each test registered with CTest.
# QT: the program runs real widgets on Qt's offscreen platform with QTest's input helpers; its main creates
# the application object.
function(talvenor_tests folder)
  cmake_parse_arguments(ARG "QT" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${folder})
  set(environment "TALVENOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")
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
  # Listing the tests of a large sanitizer program on a busy machine takes longer than the default 5 s.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# talvenor_all_libraries(OUT)
# Every library of this build (for benchmarks and fuzz targets); link order follows their own dependencies.
function(talvenor_all_libraries out)
  get_property(libs GLOBAL PROPERTY TALVENOR_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
