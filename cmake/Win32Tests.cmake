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

# One Xvfb (and one Wine session) for the whole test run.
add_test(NAME wine_display_start
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-display start ${CMAKE_CURRENT_BINARY_DIR})
add_test(NAME wine_display_stop
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/wine-display stop ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(wine_display_start PROPERTIES FIXTURES_SETUP wine_display)
set_tests_properties(wine_display_stop PROPERTIES FIXTURES_CLEANUP wine_display)
