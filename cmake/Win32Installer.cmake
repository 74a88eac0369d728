# The Windows program's per-user installer: `cpack -G NSIS` in a Windows build makes
# Slimmk-VERSION-windows-ARCH-setup.exe with makensis (Debian's nsis), from the template in
# cmake/nsis. The zip stays the default package.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/cmake/nsis)
set(CPACK_GENERATOR ZIP)
# One installer for everything installed, not a choice of components.
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_NSIS_PACKAGE_NAME "Slimmark")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Slimmark")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(slimmk_nsis_target amd64-unicode)
else()
  set(slimmk_nsis_target x86-unicode)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/generated/cpack-options.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "
if(CPACK_GENERATOR STREQUAL \"NSIS\")
  set(CPACK_PACKAGE_FILE_NAME \"\${CPACK_PACKAGE_FILE_NAME}-setup\")
endif()
set(SLIMMK_ICON_FILE \"${SLIMMK_ICON_FILE}\")
set(SLIMMK_NSIS_TARGET \"${slimmk_nsis_target}\")
")
