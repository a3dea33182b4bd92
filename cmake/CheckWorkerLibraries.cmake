# cmake -DOBJDUMP=... -DPROGRAM=... -P CheckWorkerLibraries.cmake
# Fails when the station's worker program needs a shared library beyond the C and C++
# runtimes and the crypto library of the package signature check: the station starts it
# once per device, and every library it names is loaded at every start (the windows'
# Qt, a database client with its TLS and Kerberos chain, the UUID library).
cmake_policy(VERSION 3.25)
set(_allowed "^(ld-linux[^ ]*|libc|libm|libstdc\\+\\+|libgcc_s|libcrypto|libasan|libubsan)\\.so")
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE _headers RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" _needed "${_headers}")
if(NOT _needed)
  message(FATAL_ERROR "${PROGRAM} names no shared library; the check cannot see what it loads")
endif()
foreach(_entry IN LISTS _needed)
  string(REGEX REPLACE "^NEEDED +" "" _library "${_entry}")
  string(STRIP "${_library}" _library)
  if(NOT _library MATCHES "${_allowed}")
    message(FATAL_ERROR "${PROGRAM} needs ${_library}, which the station's worker never uses")
  endif()
endforeach()
