# A cross build runs two programs of its own on the build machine: kestrovan-pack, which
# turns the payload images into the catalogue's source, and kestrovan-icons, which draws
# the Windows program's icon. This source tree is configured a second time, natively and
# for those tools alone, in host-tools/ of the build folder, and built before anything
# that needs them; the two preset commands are all a fresh clone needs. The icon maker
# draws with Qt 6 Gui of the build machine (qt6-base-dev).
include(ExternalProject)

set(_host_dir ${CMAKE_BINARY_DIR}/host-tools)
set(KESTROVAN_HOST_PACK ${_host_dir}/tools/kestrovan-pack)
set(KESTROVAN_HOST_ICONS ${_host_dir}/packaging/kestrovan-icons)

ExternalProject_Add(kestrovan-host-tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${_host_dir}
  CMAKE_ARGS -DKESTROVAN_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${_host_dir} --target kestrovan-pack kestrovan-icons
  BUILD_BYPRODUCTS ${KESTROVAN_HOST_PACK} ${KESTROVAN_HOST_ICONS}
  # The tools' own build decides what is out of date.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
