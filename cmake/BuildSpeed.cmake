# How the tree compiles fast: through ccache when it is installed, in unity batches, with
# GoogleTest precompiled once for all tests (tests/CMakeLists.txt), and linked with mold.
# Each is an option; the sanitizer build of ./test turns unity off and so proves that
# every file compiles on its own. docs/build-speed.md has the measurements behind each
# choice.
option(KESTROVAN_CCACHE "Compile through ccache when it is installed" ON)
option(KESTROVAN_UNITY "Compile each target's sources in unity batches" ON)
option(KESTROVAN_PCH "Precompile GoogleTest and GoogleMock once for every test program" ON)
option(KESTROVAN_MOLD "Link native programs with mold when it is installed" ON)
set(KESTROVAN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

find_program(KESTROVAN_CCACHE_PROGRAM ccache)
if(KESTROVAN_CCACHE AND KESTROVAN_CCACHE_PROGRAM)
  # Paths below the source folder are hashed relative to it, so a fresh clone in another
  # folder (CI) hits what this one compiled. Precompiled headers need the pch and time
  # sloppiness; the build date comes from the configure step, never from __DATE__.
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${KESTROVAN_CCACHE_PROGRAM})
endif()

if(KESTROVAN_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KESTROVAN_UNITY_BATCH})
endif()

find_program(KESTROVAN_MOLD_PROGRAM mold)
if(KESTROVAN_MOLD AND KESTROVAN_MOLD_PROGRAM AND NOT CMAKE_CROSSCOMPILING
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  add_link_options(-fuse-ld=mold)
endif()

