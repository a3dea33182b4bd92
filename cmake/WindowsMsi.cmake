# kestrovan-<version>-win64.msi: a per-machine install of kestrovan.exe, kestrovan.com,
# kestrovan-worker.exe and the readme into Program Files\Kestrovan, with Start-menu entries, the uninstall entry
# and the .kvfw file type (program/windows/kestrovan.wxs.in), made by wixl of msitools on
# the build machine. Built by the windows-msi build preset. The generated
# windows-resources/kestrovan.wxs names every file by its path from the build folder, so
# a second wixl run there with another -D Version builds the same installer as another
# version (tests/windows/installer makes its upgrades so).
find_program(KESTROVAN_WIXL wixl)
find_program(KESTROVAN_MSIBUILD msibuild)

# Windows Installer versions have three parts that count: the project version's first
# three, a missing patch taken as 0.
set(KESTROVAN_MSI_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if("${PROJECT_VERSION_PATCH}" STREQUAL "")
  string(APPEND KESTROVAN_MSI_VERSION .0)
else()
  string(APPEND KESTROVAN_MSI_VERSION .${PROJECT_VERSION_PATCH})
endif()

set(KESTROVAN_README_FILE ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt)
file(RELATIVE_PATH KESTROVAN_MSI_README ${PROJECT_BINARY_DIR} ${KESTROVAN_README_FILE})
file(RELATIVE_PATH KESTROVAN_MSI_ICON ${PROJECT_BINARY_DIR} ${KESTROVAN_ICON_FILE})
set(KESTROVAN_MSI_SOURCE ${PROJECT_BINARY_DIR}/windows-resources/kestrovan.wxs)
configure_file(${PROJECT_SOURCE_DIR}/program/windows/kestrovan.wxs.in ${KESTROVAN_MSI_SOURCE}.in @ONLY)
file(GENERATE OUTPUT ${KESTROVAN_MSI_SOURCE} INPUT ${KESTROVAN_MSI_SOURCE}.in)

set(_msi_file ${PROJECT_BINARY_DIR}/kestrovan-${PROJECT_VERSION}-win64.msi)
# A build without the installer stays possible without wixl; only this target needs it.
if(NOT KESTROVAN_WIXL OR NOT KESTROVAN_MSIBUILD)
  add_custom_target(kestrovan-msi
    COMMAND ${CMAKE_COMMAND} -E echo "The MSI needs wixl and msibuild (Debian packages wixl and msitools)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
# The MSI is made and signed under a name of its own and takes its final name only once
# whole and signed: a failed step leaves no unsigned installer where the signed one goes.
set(_msi_part ${_msi_file}.part)
kestrovan_sign_command(_sign_msi ${_msi_part})
# wixl leaves the File table's versions empty; the programs carry the version of their
# version resource, so Windows Installer replaces them by version on an upgrade.
set(_program_versions
    "UPDATE `File` SET `Version` = '${KESTROVAN_VERSION_QUAD}' WHERE `File` = 'kestrovan.exe' OR `File` = 'kestrovan.com' OR `File` = 'kestrovan_worker.exe'")
add_custom_command(
  OUTPUT ${_msi_file}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${_msi_file} ${_msi_part}
  COMMAND ${KESTROVAN_WIXL} --arch x64 -D Version=${KESTROVAN_MSI_VERSION} -o ${_msi_part} ${KESTROVAN_MSI_SOURCE}
  COMMAND ${KESTROVAN_MSIBUILD} ${_msi_part} -q ${_program_versions}
  ${_sign_msi}
  COMMAND ${CMAKE_COMMAND} -E rename ${_msi_part} ${_msi_file}
  DEPENDS kestrovan kestrovan-console kestrovan-worker ${KESTROVAN_MSI_SOURCE} ${KESTROVAN_ICON_FILE} ${KESTROVAN_README_FILE}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Building kestrovan-${PROJECT_VERSION}-win64.msi"
  VERBATIM)
add_custom_target(kestrovan-msi DEPENDS ${_msi_file})
