# Cross build of the Windows program for x86_64 with Debian's MinGW-w64. The tests run under the
# 64-bit Wine through tools/wine-run.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SLIMMK_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
