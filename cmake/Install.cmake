# What `cmake --install` puts in place and what `cpack` packs: on Linux the terminal program
# with its manual page, message catalogs (cmake/Messages.cmake), bash completion, README and
# licence, as a Debian package; on Windows Slimmk.exe with the README and the licence, as a zip
# or a per-user installer (cmake/Win32Installer.cmake).
include(GNUInstallDirs)

if(WIN32)
  install(TARGETS slimmk RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md LICENSE DESTINATION . COMPONENT program)
  include(cmake/Win32Installer.cmake)
  set(CPACK_PACKAGE_FILE_NAME "Slimmk-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}-windows-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS slimmk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
  install(FILES docs/man/slimmk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT terminal)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/slimmk COMPONENT terminal)
  install(FILES completion/slimmk DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT terminal)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the Slimmark developers <slimmark@example.org>")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SLIMMK_HOME_PAGE_URL}")
  # The libraries the program links, found by dpkg-shlibdeps where it is installed.
  find_program(SLIMMK_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(SLIMMK_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6")
  endif()
endif()

set(CPACK_PACKAGE_NAME slimmk)
set(CPACK_PACKAGE_VENDOR "the Slimmark developers")
set(CPACK_PACKAGE_CONTACT "slimmark@example.org")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reduces an exported favorites file to a small plain HTML page")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
include(CPack)
