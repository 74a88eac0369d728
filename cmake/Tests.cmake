# One test binary for the whole project; each test file stands beside the code it tests.
include(GoogleTest)

set(SLIMMK_TEST_SOURCES
  app/command_line_test.cpp
  app/error_box_test.cpp
  app/form1_test.cpp
  app/user_message_test.cpp
  bench/export_generator.cpp
  bench/export_generator_test.cpp
  classlib/exceptions_test.cpp
  platform/files_test.cpp
  platform/locale_test.cpp
  platform/memory_test.cpp
  platform/path_test.cpp
  platform/text_encoding_test.cpp
  platform/time_format_separators_test.cpp
  rewrite/ascii_test.cpp
  rewrite/address_key_test.cpp
  rewrite/bookmark_choice_test.cpp
  rewrite/bookmark_reader_test.cpp
  rewrite/byte_scan_test.cpp
  rewrite/credit_footer_test.cpp
  rewrite/entry_lines_one_pass_test.cpp
  rewrite/entry_lines_test.cpp
  rewrite/export_decoding_test.cpp
  rewrite/export_layout_test.cpp
  rewrite/folder_path_test.cpp
  rewrite/header_rewrite_test.cpp
  rewrite/line_edits_test.cpp
  rewrite/line_list_storage_test.cpp
  rewrite/line_list_test.cpp
  rewrite/page_encoding_test.cpp
  rewrite/page_text_test.cpp
  rewrite/store_json_test.cpp
  rewrite/text_decoder_test.cpp
  rewrite/tidy_page_test.cpp
  stamps/timestamp_test.cpp
  stamps/version_text_test.cpp
  testing/failing_allocations.cpp
  testing/fixtures.cpp
  testing/item_notation.cpp
  testing/page_markup.cpp
  testing/temp_dir.cpp
)
if(WIN32)
  list(APPEND SLIMMK_TEST_SOURCES
    desktop-win32/application_test.cpp
    desktop-win32/input_path_test.cpp
    desktop-win32/texts_test.cpp
    desktop-win32/windows_ui_test.cpp
    platform/files-win32_test.cpp
    platform/locale-win32_test.cpp
    platform/program_file-win32_test.cpp
    platform/wide_text-win32_test.cpp
    testing/full_disk-win32.cpp
    testing/staging-win32.cpp
  )
  # Windows need a display, even unseen: every test waits for the test run's Xvfb.
  set(SLIMMK_TEST_PROPERTIES FIXTURES_REQUIRED wine_display)
else()
  list(APPEND SLIMMK_TEST_SOURCES
    bench/peers/peers_test.cpp
    platform/browser_stores-posix_test.cpp
    completion/slimmk_completion-posix_test.cpp
    platform/files-posix_sync_order_test.cpp
    platform/files-posix_test.cpp
    platform/locale-posix_test.cpp
    platform/program_file-posix_test.cpp
    rewrite/ascii-posix_test.cpp
    rewrite/text_decoder-posix_test.cpp
    rewrite/tidy_page_in_browser-posix_test.cpp
    stamps/timestamp-posix_test.cpp
    terminal-posix/batch_program_test.cpp
    terminal-posix/browser_store_program_test.cpp
    terminal-posix/choose_program_test.cpp
    terminal-posix/batch_ui_test.cpp
    terminal-posix/command_options_test.cpp
    terminal-posix/end_of_input_program_test.cpp
    terminal-posix/export_families_test.cpp
    terminal-posix/locale_pages_test.cpp
    terminal-posix/manual_page_test.cpp
    terminal-posix/messages_test.cpp
    terminal-posix/signal_after_save_program_test.cpp
    terminal-posix/terminal_program_test.cpp
    testing/full_disk-posix.cpp
    testing/program_run-posix.cpp
    testing/staging-posix.cpp
  )
  set(SLIMMK_TEST_PROPERTIES)
endif()
# The readers of Firefox's compressed backups and database, where this build has the library.
if(SLIMMK_HAVE_LZ4)
  list(APPEND SLIMMK_TEST_SOURCES platform/store_lz4-liblz4_test.cpp)
endif()
if(SLIMMK_HAVE_SQLITE)
  list(APPEND SLIMMK_TEST_SOURCES platform/places_database-sqlite_test.cpp)
endif()

add_executable(slimmk_tests ${SLIMMK_TEST_SOURCES})
# The test binary carries the program's version record too: the tests read it from their own
# file, as the program does.
target_link_libraries(slimmk_tests PRIVATE slimmk_front_end slimmk_version_record GTest::gtest
                                           GTest::gtest_main)
# Its tests make compressed backups and databases with the libraries themselves.
target_link_libraries(slimmk_tests PRIVATE ${SLIMMK_STORE_LIBRARIES})
if(NOT WIN32)
  target_link_libraries(slimmk_tests PRIVATE util)  # forkpty
  # Preloaded into the terminal program to write down its flushes and renames. Built without
  # the sanitizers: it runs before their runtime is loaded.
  add_library(slimmk_syscall_trace MODULE testing/syscall_trace-posix.cpp)
  set_property(TARGET slimmk_syscall_trace PROPERTY COMPILE_OPTIONS -Wall -Wextra
               $<$<BOOL:${SLIMMK_WERROR}>:-Werror>)
  set_property(TARGET slimmk_syscall_trace PROPERTY LINK_OPTIONS "")
  target_link_libraries(slimmk_syscall_trace PRIVATE ${CMAKE_DL_LIBS})
  add_dependencies(slimmk_tests slimmk_syscall_trace)
  target_compile_definitions(slimmk_tests PRIVATE
    SLIMMK_SYSCALL_TRACE_LIBRARY="$<TARGET_FILE:slimmk_syscall_trace>")
endif()
add_dependencies(slimmk_tests slimmk)
target_compile_definitions(slimmk_tests PRIVATE
  SLIMMK_PROGRAM="$<TARGET_FILE:slimmk>"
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

# The Windows program's string tables read each catalog as msgfmt compiles it (fuzzy and
# obsolete entries left out); checked wherever msgfmt is, also when no Windows build is made.
find_package(Python3 COMPONENTS Interpreter)
find_program(SLIMMK_MSGFMT_FOR_TESTS msgfmt)
if(Python3_FOUND AND SLIMMK_MSGFMT_FOR_TESTS AND NOT CMAKE_CROSSCOMPILING)
  file(GLOB slimmk_test_catalogs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
  add_test(NAME make_string_tables
           COMMAND Python3::Interpreter
                   ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_string_tables_test.py
                   ${slimmk_test_catalogs})
endif()
