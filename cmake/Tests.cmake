# One test binary for the whole project; each test file stands beside the code it tests.
if(NOT TARGET GTest::gtest)  # a cross build brings its own, built from source
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

set(SLIMMK_TEST_SOURCES
  app/command_line_test.cpp
  app/directory_part_test.cpp
  app/error_box_test.cpp
  app/form1_test.cpp
  platform/exceptions_test.cpp
  rewrite/line_edits_test.cpp
  rewrite/line_list_test.cpp
  rewrite/line_list_storage_test.cpp
  rewrite/entry_lines_test.cpp
  rewrite/header_rewrite_test.cpp
  rewrite/credit_footer_test.cpp
  stamps/timestamp_test.cpp
  stamps/version_text_test.cpp
  testing/fixtures.cpp
  testing/temp_dir.cpp
)
if(NOT WIN32)
  list(APPEND SLIMMK_TEST_SOURCES
    app/batch_program_test.cpp
    app/batch_ui_test.cpp
    app/command_options_test.cpp
    app/terminal_program_test.cpp
    platform/file_read_test.cpp
    rewrite/entry_lines_fast_path_test.cpp
    platform/file_search_test.cpp
    platform/file_write_test.cpp
    platform/locale_separators_test.cpp
    platform/time_format_separators_test.cpp
    platform/version_info_test.cpp
    stamps/timestamp-posix_test.cpp
    testing/full_disk-posix.cpp
  )
else()
  list(APPEND SLIMMK_TEST_SOURCES ${SLIMMK_WIN32_TEST_SOURCES})
endif()

add_executable(slimmk_tests ${SLIMMK_TEST_SOURCES})
target_link_libraries(slimmk_tests PRIVATE slimcore GTest::gtest GTest::gtest_main)
if(NOT WIN32)
  target_link_libraries(slimmk_tests PRIVATE util)  # forkpty
endif()
if(TARGET slimmk_version_record)
  # The test binary carries the record too: the tests read it from their own file.
  target_link_libraries(slimmk_tests PRIVATE slimmk_version_record)
endif()
if(TARGET slimmk)
  add_dependencies(slimmk_tests slimmk)
  target_compile_definitions(slimmk_tests PRIVATE SLIMMK_PROGRAM="$<TARGET_FILE:slimmk>")
endif()
target_compile_definitions(slimmk_tests PRIVATE
  SLIMMK_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
  SLIMMK_HOME_PAGE_URL="${SLIMMK_HOME_PAGE_URL}")
# A test that hangs fails after two minutes instead of holding up the run. A cross build
# without an emulator for its target (the 32-bit Windows one) is built and linked only.
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
  gtest_discover_tests(slimmk_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ${SLIMMK_TEST_PROPERTIES})
endif()
if(WIN32)
  include(cmake/Win32Tests.cmake)
endif()
