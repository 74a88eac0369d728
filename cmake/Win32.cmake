# The Windows program, cross-built with MinGW-w64 (see the toolchain files beside this one).
enable_language(RC)

# One file, nothing beside it: the C and C++ runtimes go into the program.
add_link_options(-static -static-libgcc -static-libstdc++)

target_sources(slimcore PRIVATE
  app/application-win32.cpp
  app/windows_ui-win32.cpp
  platform/clock-win32.cpp
  platform/file_read-win32.cpp
  platform/file_search-win32.cpp
  platform/file_write-win32.cpp
  platform/locale_separators-win32.cpp
  platform/lowering-win32.cpp
  platform/module_path-win32.cpp
  platform/path_syntax-win32.cpp
  platform/version_info-win32.cpp
)
target_link_libraries(slimcore PUBLIC version comdlg32 user32 gdi32 kernel32)
# The program's own texts are Shift-JIS bytes in the source; the ANSI functions take them so.
target_compile_definitions(slimcore PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# Resources: version record and manifest from the project's version, the icon drawn by
# tools/make_icon.py.
set(SLIMMK_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.ico)
set(SLIMMK_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.manifest)
configure_file(resources/slimmk.manifest.in ${SLIMMK_MANIFEST_FILE} @ONLY)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${SLIMMK_ICON_FILE}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py ${SLIMMK_ICON_FILE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the program icon")
configure_file(resources/slimmk.rc.in ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.rc
               @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.rc PROPERTIES
  OBJECT_DEPENDS "${SLIMMK_ICON_FILE};${SLIMMK_MANIFEST_FILE}")

add_executable(slimmk WIN32
  app/main-win32.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.rc
)
set_target_properties(slimmk PROPERTIES OUTPUT_NAME Slimmk)
target_link_libraries(slimmk PRIVATE slimcore)

if(SLIMMK_BUILD_TESTS)
  # GoogleTest built from Debian's sources for the target, without our warning flags.
  get_directory_property(slimmk_saved_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${slimmk_saved_options}")
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()

  # Windows need a display, even unseen: every test waits for the test run's Xvfb.
  set(SLIMMK_TEST_PROPERTIES FIXTURES_REQUIRED wine_display)

  set(SLIMMK_WIN32_TEST_SOURCES
    testing/full_disk-win32.cpp
    app/application-win32_test.cpp
    app/windows_ui-win32_test.cpp
    platform/file_io-win32_test.cpp
    platform/lowering-win32_test.cpp
    platform/locale_separators-win32_test.cpp
    platform/version_info-win32_test.cpp
  )
endif()
