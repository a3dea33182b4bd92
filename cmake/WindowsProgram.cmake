# The Windows program as two files of one build: kestrovan.exe for the GUI subsystem (a
# double click opens the window and no console) and kestrovan.com, the same program for
# the console subsystem (cmd and PowerShell run it when the user types "kestrovan", wait
# for it, and show its output and exit status). Both carry the icon drawn from the logo,
# the logo's pictures the windows show, the version resource of the project's version and the manifest (common controls 6,
# per-monitor DPI awareness, asInvoker), and both must import system DLLs only.
enable_language(RC)

set(_resources ${CMAKE_BINARY_DIR}/windows-resources)
set(KESTROVAN_ICON_FILE ${_resources}/kestrovan.ico)
set(KESTROVAN_MANIFEST_FILE ${_resources}/kestrovan.manifest)
set(KESTROVAN_LOGO_PICTURE_FILE ${_resources}/logo.dib)
set(KESTROVAN_LOGO_ICON_FILE ${_resources}/logo-icon.dib)
set(KESTROVAN_LOGO_FILES ${KESTROVAN_LOGO_PICTURE_FILE} ${KESTROVAN_LOGO_ICON_FILE})
set(_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(_part IN ITEMS PROJECT_VERSION_PATCH PROJECT_VERSION_TWEAK)
  if("${${_part}}" STREQUAL "")
    list(APPEND _version_parts 0)
  else()
    list(APPEND _version_parts ${${_part}})
  endif()
endforeach()
list(JOIN _version_parts "." KESTROVAN_VERSION_QUAD)
list(JOIN _version_parts "," KESTROVAN_VERSION_COMMAS)
configure_file(${PROJECT_SOURCE_DIR}/program/windows/kestrovan.manifest.in ${KESTROVAN_MANIFEST_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/program/windows/kestrovan.rc.in ${_resources}/kestrovan.rc @ONLY)

add_custom_command(
  OUTPUT ${KESTROVAN_ICON_FILE}
  COMMAND ${KESTROVAN_HOST_ICONS} --ico ${KESTROVAN_ICON_FILE}
  DEPENDS ${KESTROVAN_HOST_ICONS}
  COMMENT "Drawing the Windows program's icon"
  VERBATIM)
add_custom_command(
  OUTPUT ${KESTROVAN_LOGO_FILES}
  COMMAND ${KESTROVAN_HOST_ICONS} --logo ${_resources}
  DEPENDS ${KESTROVAN_HOST_ICONS}
  COMMENT "Drawing the logo for the Windows program's windows"
  VERBATIM)
set_source_files_properties(${_resources}/kestrovan.rc PROPERTIES
  OBJECT_DEPENDS "${KESTROVAN_ICON_FILE};${KESTROVAN_MANIFEST_FILE};${KESTROVAN_LOGO_FILES}")
# For programs in other folders that carry the same resources (the source property above
# holds in this folder only).
add_custom_target(kestrovan-resource-files DEPENDS ${KESTROVAN_ICON_FILE} ${KESTROVAN_LOGO_FILES})
set(KESTROVAN_RESOURCE_SCRIPT ${_resources}/kestrovan.rc)

get_target_property(_sources kestrovan SOURCES)
get_target_property(_libraries kestrovan LINK_LIBRARIES)
get_target_property(_definitions kestrovan COMPILE_DEFINITIONS)
add_executable(kestrovan-console ${_sources})
target_link_libraries(kestrovan-console PRIVATE ${_libraries})
target_compile_definitions(kestrovan-console PRIVATE ${_definitions})
set_target_properties(kestrovan-console PROPERTIES OUTPUT_NAME kestrovan SUFFIX .com)

# mingw-w64's start-up code calls main() in both subsystems. Signed right after linking
# (cmake/WindowsSigning.cmake), so the zip and the MSI only ever pack signed programs. The
# station's worker (kestrovan-worker.exe, console subsystem) carries the same resources
# and passes the same checks.
foreach(_program kestrovan kestrovan-console kestrovan-worker)
  target_sources(${_program} PRIVATE ${_resources}/kestrovan.rc)
  kestrovan_sign_command(_sign $<TARGET_FILE:${_program}>)
  add_custom_command(TARGET ${_program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${_program}>
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckSystemImports.cmake
    ${_sign}
    VERBATIM)
endforeach()
target_link_options(kestrovan PRIVATE -mwindows)
target_link_options(kestrovan-console PRIVATE -mconsole)
