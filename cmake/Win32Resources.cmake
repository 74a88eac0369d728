# The Windows program's resources: version record and manifest from the project's version, the
# icon drawn by tools/make_icon.py. Gives SLIMMK_RESOURCE_FILE, the script to compile.
enable_language(RC)

set(SLIMMK_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.ico)
set(SLIMMK_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.manifest)
set(SLIMMK_RESOURCE_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/resources/slimmk.rc)
configure_file(resources/slimmk.manifest.in ${SLIMMK_MANIFEST_FILE} @ONLY)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${SLIMMK_ICON_FILE}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py ${SLIMMK_ICON_FILE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the program icon")
configure_file(resources/slimmk.rc.in ${SLIMMK_RESOURCE_FILE} @ONLY)
set_source_files_properties(${SLIMMK_RESOURCE_FILE} PROPERTIES
  OBJECT_DEPENDS "${SLIMMK_ICON_FILE};${SLIMMK_MANIFEST_FILE}")
