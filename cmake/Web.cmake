# The web page: the core compiled to WebAssembly by Emscripten (emcmake cmake), run in a Web
# Worker by the page web/index.html. Configure it apart from the native build:
#
#   NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-wasm
#   NODE_PATH=/usr/share/nodejs cmake --build build-wasm -j2
#
# and open build-wasm/web/index.html. The folder build-wasm/web is the whole page, for any
# static host.

# The page has no file system: the export's bytes come from the page and the page's bytes go
# back to it (platform/files-wasm.cpp). The Japanese encodings come from the browser's decoders
# (platform/text_encoding-wasm.cpp): Emscripten's iconv reads them but cannot write them. The
# clock and the locale are POSIX's: the browser's local time, and the C locale's "/" and ":".
set(SLIMMK_PLATFORM_SOURCES
  platform/files-wasm.cpp
  platform/locale-posix.cpp
  platform/memory-heap.cpp
  platform/program_file-wasm.cpp
  platform/text_encoding-wasm.cpp
)
set(SLIMMK_PLATFORM_LIBRARIES)
set(SLIMMK_WIDE_SCAN 0)
set(SLIMMK_FRONT_END_SOURCES web/page_conversion.cpp)
set(SLIMMK_FRONT_END_LIBRARIES)

# Debug information would make the module, which the page carries inline, many times larger.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  set(CMAKE_BUILD_TYPE Release)
endif()
# The scans' sixteen-byte SSE2 form, which Emscripten writes as WebAssembly's SIMD: every
# browser of the last years runs it.
add_compile_options(-msimd128 -msse2)
# The core's errors are exceptions: WebAssembly's own, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(slimmk_add_web_page)
  add_library(slimmk_front_end STATIC ${SLIMMK_FRONT_END_SOURCES})
  target_link_libraries(slimmk_front_end PUBLIC slimmk_core)

  set(page_dir ${CMAKE_CURRENT_BINARY_DIR}/web)
  add_executable(slimmk_web web/main.cpp)
  target_link_libraries(slimmk_web PRIVATE slimmk_front_end)
  # One script that carries its module (a file:// page cannot fetch a .wasm), made to be run
  # inside the page's worker; the memory grows with the export, up to what a page may have.
  # The module is compiled at once from the bytes it carries: fetching even its own data:
  # address would be a connection, which the page's policy forbids.
  target_link_options(slimmk_web PRIVATE
    -sSINGLE_FILE=1
    -sMODULARIZE=1
    -sEXPORT_NAME=createSlimmkModule
    -sENVIRONMENT=web,worker
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=4GB
    -sINITIAL_MEMORY=32MB
    -sEXPORTED_FUNCTIONS=_slimmk_export_buffer,_slimmk_convert,_slimmk_encode_character,_malloc,_free
    -sFILESYSTEM=0
    -sWASM_ASYNC_COMPILATION=0
    -sINCOMING_MODULE_JS_API=onStep,onPiece,onSummary,print,printErr
  )
  set_target_properties(slimmk_web PROPERTIES
    OUTPUT_NAME slimmk-module
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${page_dir})

  # The page's own files beside the module.
  set(page_files index.html favicon.svg slimmk.css slimmk.js slimmk-worker.js)
  foreach(file IN LISTS page_files)
    add_custom_command(OUTPUT ${page_dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/${file} ${page_dir}/${file}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/${file})
    list(APPEND page_outputs ${page_dir}/${file})
  endforeach()
  add_custom_target(slimmk_web_page ALL DEPENDS ${page_outputs})
  add_dependencies(slimmk_web slimmk_web_page)
endfunction()
