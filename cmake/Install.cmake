# What `cmake --install` puts in place and what `cpack` packs: on Linux the terminal program
# with its manual page, message catalogs (cmake/Messages.cmake), bash completion, README,
# copyright and changelog, as a Debian package; on Windows Slimmk.exe with the README and the
# licence, as a zip or a per-user installer (cmake/Win32Installer.cmake). Every folder is a
# GNUInstallDirs one, so -DCMAKE_INSTALL_BINDIR=... and the others (and --prefix at install
# time) are honoured.
include(GNUInstallDirs)

# `cpack` packs what the build made: after the one-target build of the README it must not build
# the tests and benchmarks first (the install target would build everything).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(SLIMMK_MAINTAINER "the Slimmark developers <slimmark@example.org>")

if(WIN32)
  install(TARGETS slimmk RUNTIME DESTINATION . COMPONENT program)
  install(FILES README.md LICENSE DESTINATION . COMPONENT program)
  include(cmake/Win32Installer.cmake)
  set(CPACK_PACKAGE_FILE_NAME "Slimmk-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}-windows-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # The documentation goes into a folder of the package's name, where Debian and the other
  # systems keep it, unless the builder names another.
  if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
    set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/slimmk")
  endif()
  set(package_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")

  # The changelog in Debian's form: its latest entry is the version being built.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
  if(NOT changelog_head MATCHES "^slimmk \\(${package_version}\\) ")
    message(FATAL_ERROR "packaging/changelog starts with '${changelog_head}', but the version "
                        "being built is ${package_version}: add its entry on top")
  endif()

  # The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license_lines)
  set(SLIMMK_COPYRIGHT "")
  set(SLIMMK_LICENSE_TEXT "")
  foreach(line IN LISTS license_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(SLIMMK_COPYRIGHT "${CMAKE_MATCH_1}")
    elseif(SLIMMK_COPYRIGHT AND line STREQUAL "")
      string(APPEND SLIMMK_LICENSE_TEXT " .\n")
    elseif(SLIMMK_COPYRIGHT)
      string(APPEND SLIMMK_LICENSE_TEXT " ${line}\n")
    endif()
  endforeach()
  string(REGEX REPLACE "^ \\.\n" "" SLIMMK_LICENSE_TEXT "${SLIMMK_LICENSE_TEXT}")
  string(REGEX REPLACE "\n$" "" SLIMMK_LICENSE_TEXT "${SLIMMK_LICENSE_TEXT}")
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright @ONLY)

  # The manual page and the changelog compressed as packages keep them: gzip -9n, best and
  # without the file's name and time, so that every build gives the same bytes.
  find_program(SLIMMK_GZIP gzip)
  set(manual docs/man/slimmk.1)
  set(changelog packaging/changelog)
  if(SLIMMK_GZIP)
    set(manual ${CMAKE_CURRENT_BINARY_DIR}/doc/slimmk.1.gz)
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz)
    foreach(pair "docs/man/slimmk.1|slimmk.1" "packaging/changelog|changelog")
      string(REPLACE "|" ";" pair "${pair}")
      list(GET pair 0 source)
      list(GET pair 1 name)
      add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${source}
                ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}
        COMMAND ${SLIMMK_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/doc/${name}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
    endforeach()
    add_custom_target(slimmk_docs ALL DEPENDS ${manual} ${changelog})
  else()
    add_custom_target(slimmk_docs)
  endif()
  # Building the program builds what is installed with it.
  add_dependencies(slimmk slimmk_docs)

  install(TARGETS slimmk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT terminal)
  # A stripped program keeps no compiler's comment or notes section either, as Debian's own
  # packages (dh_strip) keep none. The version record is a section of its own and stays.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(installed_program "\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}/slimmk")
  else()
    set(installed_program "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/slimmk")
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"${installed_program}\" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy could not strip ${installed_program}\")
      endif()
    endif()" COMPONENT terminal)
  install(FILES completion/slimmk DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT terminal)
  # The documents need no compiler: `cmake --install --component docs` installs them after
  # building slimmk_docs alone. The package holds both components.
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT docs)
  install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/doc/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT docs)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SLIMMK_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SLIMMK_HOME_PAGE_URL}")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Slimmark reads the favorites or bookmarks file that a web browser exports
(the Netscape bookmark-file format) and writes a small, plain HTML page of
the same folders and links: bulleted lists without dates or icons, links
that may open in a window of their own, a title and a credit footer.
.
Exports of Internet Explorer 5 are converted byte for byte by their classic
rules; those of other browsers (Edge, Chrome, Firefox, Safari) are read as a
tree and written in their own encoding. The program asks its questions on
the terminal, or takes the answers as options in scripts.")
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
