# Tests of the Windows program that need its real build: the version record read back from
# Slimmk.exe, and the program driven end to end under Wine.

# Under Wine the build machine's root is drive Z:.
function(slimmk_windows_path out path)
  string(REPLACE "/" "\\\\" windows "${path}")
  set(${out} "Z:${windows}" PARENT_SCOPE)
endfunction()

slimmk_windows_path(slimmk_program_windows ${CMAKE_CURRENT_BINARY_DIR}/Slimmk.exe)
target_compile_definitions(slimmk_tests PRIVATE
  SLIMMK_PROGRAM_WINDOWS="${slimmk_program_windows}")

# The real program, driven by a second program that plays the user.
add_executable(slimmk_driver testing/slimmk_driver-win32.cpp)
target_compile_definitions(slimmk_driver PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(slimmk_driver PRIVATE user32 gdi32 ole32 uuid)
add_dependencies(slimmk_driver slimmk)

# The 32-bit build is only built: no emulator runs its tests.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  return()
endif()

# The Wine prefix is booted once, before the test binary's first run lists its tests (booting
# takes long enough to eat into that run's time limit).
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wineprefix/.slimmk-ready
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-run cmd.exe /c exit
  COMMENT "Booting the Wine prefix")
add_custom_target(wine_prefix DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/wineprefix/.slimmk-ready)
add_dependencies(slimmk_tests wine_prefix)

# One Xvfb (and one Wine session) for the whole test run.
add_test(NAME wine_display_start
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-display start ${CMAKE_CURRENT_BINARY_DIR})
add_test(NAME wine_display_stop
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-display stop ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(wine_display_start PROPERTIES FIXTURES_SETUP wine_display)
set_tests_properties(wine_display_stop PROPERTIES FIXTURES_CLEANUP wine_display)

slimmk_windows_path(slimmk_sample_windows ${CMAKE_CURRENT_SOURCE_DIR}/samples/favorites.htm)
string(REPLACE "\\\\" "\\" slimmk_sample_arg "${slimmk_sample_windows}")
string(REPLACE "\\\\" "\\" slimmk_program_arg "${slimmk_program_windows}")
# The driver plays each scenario against Slimmk.exe and checks the result.
foreach(scenario
    save-over-input open-cancelled rejected no-and-no save-as-new-name error-box utf8-export
    read-only-target relative-input started-minimized started-maximized edge-store)
  add_test(NAME windows_program.${scenario}
           COMMAND slimmk_driver ${scenario} ${slimmk_program_arg} ${slimmk_sample_arg})
  set_tests_properties(windows_program.${scenario} PROPERTIES
    FIXTURES_REQUIRED wine_display TIMEOUT 180)
endforeach()

# A Windows of each language and code page, with a file whose name that code page cannot hold,
# through the argument, the open dialog and the save dialog: the texts in the user's language.
foreach(locale ja_JP.UTF-8 de_DE.UTF-8 zh_CN.UTF-8)
  string(REGEX REPLACE "\\..*" "" language ${locale})
  foreach(scenario foreign-argument foreign-open-dialog foreign-error-box foreign-rejected
                   places-database)
    add_test(NAME windows_program.${language}.${scenario}
             COMMAND slimmk_driver ${scenario} ${slimmk_program_arg} ${slimmk_sample_arg})
    set_tests_properties(windows_program.${language}.${scenario} PROPERTIES
      FIXTURES_REQUIRED wine_display TIMEOUT 180 ENVIRONMENT SLIMMK_WINE_LOCALE=${locale})
  endforeach()
endforeach()

# The per-user installer, made and checked under Wine where makensis is found.
find_program(SLIMMK_MAKENSIS makensis)
if(SLIMMK_MAKENSIS)
  add_test(NAME windows_installer
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-check-installer ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(windows_installer PROPERTIES FIXTURES_REQUIRED wine_display TIMEOUT 300)
else()
  message(STATUS "makensis not found (package nsis): the installer is not tested")
endif()
