# Authenticode signatures (SHA-256) on the Windows files, made with osslsigncode when a
# certificate is given at configure time:
#   -DKESTROVAN_SIGN_PKCS12=FILE.p12 -DKESTROVAN_SIGN_PASSWORD_FILE=FILE
#   [-DKESTROVAN_SIGN_TIMESTAMP_URL=URL]
# Only the password file's name reaches a command line; osslsigncode reads the password
# from the file itself, so it never shows in a process list or the build log.
# kestrovan_sign_command(VAR FILE) sets VAR to the COMMAND that signs FILE in place, or to
# nothing when no certificate was given, for add_custom_command.
set(KESTROVAN_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file with the Authenticode certificate and key; none: the Windows files stay unsigned")
set(KESTROVAN_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the PKCS#12 file's password alone (osslsigncode reads the whole file, one line end after it allowed)")
set(KESTROVAN_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamping server for the signatures; none: no time stamp")

if(KESTROVAN_SIGN_PKCS12)
  if(NOT EXISTS "${KESTROVAN_SIGN_PKCS12}")
    message(FATAL_ERROR "KESTROVAN_SIGN_PKCS12: no such file: ${KESTROVAN_SIGN_PKCS12}")
  endif()
  if(NOT KESTROVAN_SIGN_PASSWORD_FILE OR NOT EXISTS "${KESTROVAN_SIGN_PASSWORD_FILE}")
    message(FATAL_ERROR "KESTROVAN_SIGN_PASSWORD_FILE must name the file holding the password of ${KESTROVAN_SIGN_PKCS12}")
  endif()
  find_program(KESTROVAN_OSSLSIGNCODE osslsigncode REQUIRED)
  message(STATUS "The Windows files are signed with ${KESTROVAN_SIGN_PKCS12}")
  if(NOT KESTROVAN_SIGN_TIMESTAMP_URL)
    message(WARNING "The signatures carry no time stamp (no KESTROVAN_SIGN_TIMESTAMP_URL): "
                    "Windows stops trusting them when the certificate expires")
  endif()
else()
  message(STATUS "The Windows files are unsigned: no KESTROVAN_SIGN_PKCS12 given")
endif()

function(kestrovan_sign_command var file)
  if(NOT KESTROVAN_SIGN_PKCS12)
    set(${var} "" PARENT_SCOPE)
    return()
  endif()
  set(${var}
      COMMAND ${CMAKE_COMMAND} -DOSSLSIGNCODE=${KESTROVAN_OSSLSIGNCODE}
              -DPKCS12=${KESTROVAN_SIGN_PKCS12} -DPASSWORD_FILE=${KESTROVAN_SIGN_PASSWORD_FILE}
              -DTIMESTAMP_URL=${KESTROVAN_SIGN_TIMESTAMP_URL} -DFILE=${file}
              -P ${PROJECT_SOURCE_DIR}/cmake/SignWindowsFile.cmake
      PARENT_SCOPE)
endfunction()
