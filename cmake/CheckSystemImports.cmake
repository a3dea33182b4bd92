# cmake -DOBJDUMP=... -DPROGRAM=... -P CheckSystemImports.cmake
# Fails when the Windows program imports a DLL that Windows does not ship: the program is
# one file a user copies and runs, with nothing to install beside it.
cmake_policy(VERSION 3.25)
set(_system_dlls
  advapi32.dll bcrypt.dll cfgmgr32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll
  msvcrt.dll ole32.dll oleaut32.dll rpcrt4.dll setupapi.dll shell32.dll shlwapi.dll
  user32.dll uxtheme.dll version.dll winmm.dll ws2_32.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE _headers RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" _imports "${_headers}")
if(NOT _imports)
  message(FATAL_ERROR "${PROGRAM} lists no imported DLL; the check cannot see its imports")
endif()
foreach(_import IN LISTS _imports)
  string(REPLACE "DLL Name: " "" _dll "${_import}")
  string(STRIP "${_dll}" _dll)
  string(TOLOWER "${_dll}" _dll)
  if(NOT _dll IN_LIST _system_dlls AND NOT _dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${PROGRAM} imports ${_dll}, which Windows does not ship: link it statically")
  endif()
endforeach()
