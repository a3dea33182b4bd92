# kestrovan-<version>-win64.zip: kestrovan.exe (the window), kestrovan.com (the console
# program), kestrovan-worker.exe (the station's worker, found beside them) and a short
# text on their use, in a folder of the same name; nothing to install. Built by the
# windows-zip build preset.
set(_zip_name kestrovan-${PROJECT_VERSION}-win64)
set(_zip_stage ${PROJECT_BINARY_DIR}/${_zip_name})
set(_zip_file ${PROJECT_BINARY_DIR}/${_zip_name}.zip)
add_custom_command(
  OUTPUT ${_zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_zip_stage} ${_zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_zip_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrovan> ${_zip_stage}/kestrovan.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrovan-console> ${_zip_stage}/kestrovan.com
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:kestrovan-worker> ${_zip_stage}/kestrovan-worker.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${_zip_stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E tar cf ${_zip_file} --format=zip ${_zip_name}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS kestrovan kestrovan-console kestrovan-worker ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt
  COMMENT "Packing ${_zip_name}.zip"
  VERBATIM)
add_custom_target(kestrovan-zip DEPENDS ${_zip_file})
