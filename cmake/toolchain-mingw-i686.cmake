# Cross build of the Windows program for 32-bit x86 with Debian's MinGW-w64. Built and linked
# only: the machines that build it run no 32-bit programs, so no emulator is set and the tests
# are not run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SLIMMK_MINGW_PREFIX i686-w64-mingw32)

set(CMAKE_C_COMPILER ${SLIMMK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SLIMMK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SLIMMK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SLIMMK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
