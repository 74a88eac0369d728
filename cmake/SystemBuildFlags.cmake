# The program users get is built with the flags Debian builds its own packages with
# (dpkg-buildflags), every hardening feature on: fortified string and memory functions, the
# stack protector, a position-independent program, relocations read-only and bound at start.
# The sanitizer, fuzzing, Windows and WebAssembly builds keep their own flags, and so does a
# Debug build (fortifying needs the optimizer).
option(SLIMMK_SYSTEM_BUILD_FLAGS "Build with dpkg-buildflags' flags where it is found" ON)
if(NOT SLIMMK_SYSTEM_BUILD_FLAGS OR WIN32 OR EMSCRIPTEN OR SLIMMK_SANITIZE OR SLIMMK_FUZZ
   OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(SLIMMK_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT SLIMMK_DPKG_BUILDFLAGS)
  return()
endif()
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${SLIMMK_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # The optimization and debugging levels stay the build type's.
  list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
endforeach()
