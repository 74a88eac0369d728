# The terminal program's message catalogs: po/LANG.po compiled with msgfmt into
# locale/LANG/LC_MESSAGES/slimmk.mo beside the program, where it finds them in a build folder,
# and installed into the system's locale folder. Without msgfmt the program speaks English.
include(GNUInstallDirs)
target_compile_definitions(slimmk_front_end PRIVATE
  SLIMMK_LOCALE_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")

set(SLIMMK_LANGUAGES ja)
find_program(SLIMMK_MSGFMT msgfmt)
if(NOT SLIMMK_MSGFMT)
  message(STATUS "msgfmt not found (package gettext): the program speaks English only")
  return()
endif()

set(slimmk_catalogs)
foreach(language IN LISTS SLIMMK_LANGUAGES)
  set(catalog ${CMAKE_CURRENT_BINARY_DIR}/locale/${language}/LC_MESSAGES/slimmk.mo)
  add_custom_command(
    OUTPUT ${catalog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/locale/${language}/LC_MESSAGES
    COMMAND ${SLIMMK_MSGFMT} --check -o ${catalog} ${CMAKE_CURRENT_SOURCE_DIR}/po/${language}.po
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/${language}.po
    COMMENT "Compiling the ${language} message catalog")
  list(APPEND slimmk_catalogs ${catalog})
  install(FILES ${catalog} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES
          COMPONENT terminal)
endforeach()
add_custom_target(slimmk_catalogs ALL DEPENDS ${slimmk_catalogs})
# Building the program builds what it says things with.
add_dependencies(slimmk slimmk_catalogs)
