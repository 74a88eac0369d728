# The Windows program's resources: version record and manifest from the project's version, the
# icon drawn by tools/make_icon.py, the string tables of every language from
# resources/windows_texts.def and the catalogs in po/ (with the header that numbers them, so
# the code can include it). Gives SLIMMK_RESOURCE_FILE, the script to compile.
enable_language(RC)

set(SLIMMK_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.ico)
set(SLIMMK_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.manifest)
set(SLIMMK_RESOURCE_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.rc)
configure_file(resources/slimmk.manifest.in ${SLIMMK_MANIFEST_FILE} @ONLY)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Made when the build is configured, as the code includes the header; a change to the list or a
# catalog configures the build again.
set(SLIMMK_STRINGS_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/windows_strings.rc)
# Every catalog in po/ gives a table, under the language make_string_tables.py names for it.
file(GLOB slimmk_catalogs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
set(slimmk_catalog_arguments)
foreach(catalog IN LISTS slimmk_catalogs)
  get_filename_component(language ${catalog} NAME_WE)
  list(APPEND slimmk_catalog_arguments ${language}=${catalog})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/windows_texts.def
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_string_tables.py ${slimmk_catalogs})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated/resources)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/resources/make_string_tables.py
          ${CMAKE_CURRENT_SOURCE_DIR}/resources/windows_texts.def ${SLIMMK_STRINGS_FILE}
          ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/windows_texts.h
          ${slimmk_catalog_arguments}
  RESULT_VARIABLE slimmk_strings_result)
if(NOT slimmk_strings_result EQUAL 0)
  message(FATAL_ERROR "The Windows program's string tables could not be made")
endif()
add_custom_command(
  OUTPUT ${SLIMMK_ICON_FILE}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py ${SLIMMK_ICON_FILE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the program icon")
configure_file(resources/slimmk.rc.in ${SLIMMK_RESOURCE_FILE} @ONLY)
set_source_files_properties(${SLIMMK_RESOURCE_FILE} PROPERTIES
  OBJECT_DEPENDS "${SLIMMK_ICON_FILE};${SLIMMK_MANIFEST_FILE};${SLIMMK_STRINGS_FILE}")
