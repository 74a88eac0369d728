# Cross build of the Windows program for 32-bit x86 with Debian's MinGW-w64. Built and linked
# only: the machines that build it run no 32-bit programs, so no emulator is set and the tests
# are not run.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SLIMMK_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
