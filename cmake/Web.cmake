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
  set(module_options
    -sSINGLE_FILE=1
    -sMODULARIZE=1
    -sEXPORT_NAME=createSlimmkModule
    -sENVIRONMENT=web,worker
    -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=4GB
    -sEXPORTED_FUNCTIONS=_slimmk_export_buffer,_slimmk_choose,_slimmk_choose_folder,_slimmk_convert,_slimmk_list_folders,_slimmk_encode_character,_malloc,_free
    -sFILESYSTEM=0
    -sWASM_ASYNC_COMPILATION=0
    -sINCOMING_MODULE_JS_API=onStep,onPiece,onSummary,onFolder,print,printErr
  )
  target_link_options(slimmk_web PRIVATE ${module_options} -sINITIAL_MEMORY=32MB)
  set_target_properties(slimmk_web PROPERTIES
    OUTPUT_NAME slimmk-module
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${page_dir})

  # The page's texts in every language of the message catalogs, as the terminal program and the
  # Windows program have them.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(catalog_arguments)
  set(catalog_files)
  foreach(language IN ITEMS ja)
    list(APPEND catalog_arguments ${language}=${CMAKE_CURRENT_SOURCE_DIR}/po/${language}.po)
    list(APPEND catalog_files ${CMAKE_CURRENT_SOURCE_DIR}/po/${language}.po)
  endforeach()

  # For the tests only: the same page with the module's memory beginning above 2 GB, so that
  # every address the page's scripts are handed has its top bit set.
  set(high_dir ${CMAKE_CURRENT_BINARY_DIR}/web-high-memory)
  add_executable(slimmk_web_high_memory web/main.cpp)
  target_link_libraries(slimmk_web_high_memory PRIVATE slimmk_front_end)
  target_link_options(slimmk_web_high_memory PRIVATE ${module_options}
    -sGLOBAL_BASE=2148532224 -sINITIAL_MEMORY=2214592512 -O0)
  set_target_properties(slimmk_web_high_memory PROPERTIES
    OUTPUT_NAME slimmk-module
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${high_dir})

  # The page's own files and texts beside each module.
  set(page_files index.html favicon.svg slimmk.css slimmk.js slimmk-worker.js)
  foreach(page IN ITEMS slimmk_web slimmk_web_high_memory)
    get_target_property(dir ${page} RUNTIME_OUTPUT_DIRECTORY)
    add_custom_command(OUTPUT ${dir}/slimmk-texts.js
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_web_texts.py
              ${dir}/slimmk-texts.js ${catalog_arguments}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_web_texts.py ${catalog_files}
      COMMENT "Making the web page's texts from the message catalogs")
    set(outputs ${dir}/slimmk-texts.js)
    foreach(file IN LISTS page_files)
      add_custom_command(OUTPUT ${dir}/${file}
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/${file} ${dir}/${file}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/${file})
      list(APPEND outputs ${dir}/${file})
    endforeach()
    add_custom_target(${page}_files ALL DEPENDS ${outputs})
    add_dependencies(${page} ${page}_files)
  endforeach()
endfunction()
