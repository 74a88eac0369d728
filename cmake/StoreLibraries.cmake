# The libraries behind the browsers' own bookmark stores. Gives SLIMMK_STORE_SOURCES and
# SLIMMK_STORE_LIBRARIES for the core, and SLIMMK_THIRD_PARTY_INCLUDE.
#
# RapidJSON reads the JSON stores in every build. It is headers only: a cross build takes
# Debian's through a folder that holds them alone, never the whole of the host's /usr/include.
find_path(SLIMMK_RAPIDJSON_DIR rapidjson/reader.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT SLIMMK_RAPIDJSON_DIR)
  message(FATAL_ERROR "RapidJSON not found (package rapidjson-dev; tools/install-deps installs it)")
endif()
set(SLIMMK_THIRD_PARTY_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/generated/third_party)
file(MAKE_DIRECTORY ${SLIMMK_THIRD_PARTY_INCLUDE})
if(NOT EXISTS ${SLIMMK_THIRD_PARTY_INCLUDE}/rapidjson)
  file(CREATE_LINK ${SLIMMK_RAPIDJSON_DIR}/rapidjson ${SLIMMK_THIRD_PARTY_INCLUDE}/rapidjson
       SYMBOLIC)
endif()

# LZ4 (Firefox's .jsonlz4 backups) and SQLite (its places.sqlite) where the system has them;
# Debian has neither for MinGW-w64 nor for Emscripten. Without one, the program still builds
# and says in words what it cannot read.
option(SLIMMK_LZ4 "Read Firefox's compressed backups with LZ4 where it is found" ON)
option(SLIMMK_SQLITE "Read Firefox's places.sqlite with SQLite where it is found" ON)
set(SLIMMK_STORE_LIBRARIES)
set(SLIMMK_HAVE_LZ4 OFF)
set(SLIMMK_HAVE_SQLITE OFF)
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  if(SLIMMK_LZ4)
    find_path(SLIMMK_LZ4_INCLUDE_DIR lz4.h)
    find_library(SLIMMK_LZ4_LIBRARY lz4)
    if(SLIMMK_LZ4_INCLUDE_DIR AND SLIMMK_LZ4_LIBRARY)
      set(SLIMMK_HAVE_LZ4 ON)
    endif()
  endif()
  if(SLIMMK_SQLITE)
    find_package(SQLite3 QUIET)
    set(SLIMMK_HAVE_SQLITE ${SQLite3_FOUND})
  endif()
endif()
if(SLIMMK_HAVE_LZ4)
  set(SLIMMK_STORE_SOURCES platform/store_lz4-liblz4.cpp)
  list(APPEND SLIMMK_STORE_LIBRARIES ${SLIMMK_LZ4_LIBRARY})
else()
  set(SLIMMK_STORE_SOURCES platform/store_lz4-none.cpp)
  message(STATUS "LZ4 not used: Firefox's .jsonlz4 backups are told to be unreadable "
                 "(liblz4-dev; tools/install-deps installs it)")
endif()
if(SLIMMK_HAVE_SQLITE)
  list(APPEND SLIMMK_STORE_SOURCES platform/places_database-sqlite.cpp)
  list(APPEND SLIMMK_STORE_LIBRARIES SQLite::SQLite3)
else()
  list(APPEND SLIMMK_STORE_SOURCES platform/places_database-none.cpp)
  message(STATUS "SQLite not used: Firefox's places.sqlite is told to be unreadable "
                 "(libsqlite3-dev; tools/install-deps installs it)")
endif()
