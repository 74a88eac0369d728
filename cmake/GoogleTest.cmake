# Where GoogleTest comes from, in one place: the system's installed package for a native build;
# for a cross build, Debian's sources (package googletest), built for the target without our
# warning flags. Gives GTest::gtest and GTest::gtest_main, and SLIMMK_GTEST_FOUND.
set(SLIMMK_GTEST_FOUND OFF)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
  set(SLIMMK_GTEST_FOUND ${GTest_FOUND})
  return()
endif()

set(SLIMMK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the target of a cross build")
if(NOT EXISTS ${SLIMMK_GTEST_SOURCE_DIR}/CMakeLists.txt)
  return()
endif()
set(SLIMMK_GTEST_FOUND ON)
get_directory_property(slimmk_saved_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${SLIMMK_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${slimmk_saved_options}")
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
