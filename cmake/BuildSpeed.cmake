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

find_program(KESTROVAN_MOLD_PROGRAM mold)
if(KESTROVAN_MOLD AND KESTROVAN_MOLD_PROGRAM AND NOT CMAKE_CROSSCOMPILING
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  # Debian's mold 1.10 can start the read-only-after-relocation range inside the page
  # before a program's thread-local data when that data is all zero-filled; the loader
  # then fails to protect it ("cannot apply additional memory protection after
  # relocation"). Segments that start on pages of their own leave nothing to misplace.
  add_link_options(-fuse-ld=mold LINKER:-z,separate-loadable-segments)
endif()

# The Qt Widgets headers that the window files include. A unity batch reads them once
# already, and there a precompiled copy costs more than it saves; without unity each
# window file would read them again.
set(KESTROVAN_QT_PCH_HEADERS
    <QApplication> <QWidget> <QLabel> <QPushButton> <QComboBox> <QListWidget>
    <QMenuBar> <QPainter> <QFontMetrics> <QTimer> <QString>)
function(kestrovan_precompile_qt target)
  if(KESTROVAN_PCH AND NOT KESTROVAN_UNITY)
    target_precompile_headers(${target} PRIVATE ${KESTROVAN_QT_PCH_HEADERS})
  endif()
endfunction()

# kestrovan_unity_batches(): called once all targets exist, compiles each target's own
# sources in batches of KESTROVAN_UNITY_BATCH. The batch files include each source by
# its path in the tree ("engine/frames.cpp"), not by an absolute path as CMake's own
# unity build does, so a batch reads the same in every clone and the compiler cache
# serves a clone in another folder (CI) what this one compiled. Sources with a define of
# their own (the title's date), those marked SKIP_UNITY_BUILD_INCLUSION and generated
# sources are compiled alone.
function(kestrovan_unity_batches)
  if(NOT KESTROVAN_UNITY)
    return()
  endif()
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
        _kestrovan_unity_target(${target})
      endif()
    endforeach()
  endwhile()
endfunction()

function(_kestrovan_unity_target target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batchable)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_tree)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE in_build)
    get_source_file_property(defines ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(in_tree AND NOT in_build AND NOT defines AND NOT alone)
      list(APPEND batchable ${path})
    endif()
  endforeach()
  list(LENGTH batchable count)
  set(batch 0)
  foreach(first RANGE 0 ${count} ${KESTROVAN_UNITY_BATCH})
    if(first EQUAL count)
      break()
    endif()
    list(SUBLIST batchable ${first} ${KESTROVAN_UNITY_BATCH} members)
    set(text "/* Kestrovan unity batch of ${target} */\n")
    foreach(path IN LISTS members)
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    set(file ${binary_dir}/unity/${target}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    target_sources(${target} PRIVATE ${file})
    math(EXPR batch "${batch} + 1")
  endforeach()
  if(batchable)
    set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
