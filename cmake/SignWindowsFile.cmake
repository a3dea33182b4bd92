# cmake -DOSSLSIGNCODE=PROGRAM -DPKCS12=FILE.p12 -DPASSWORD_FILE=FILE [-DTIMESTAMP_URL=URL]
#       -DFILE=FILE -P SignWindowsFile.cmake
# Signs FILE (a PE program or an MSI) in place with an Authenticode SHA-256 signature.
# The signed copy replaces FILE only once it is whole, so a failed signing leaves no
# half-written file for the next step to pack.
foreach(_required OSSLSIGNCODE PKCS12 PASSWORD_FILE FILE)
  if(NOT ${_required})
    message(FATAL_ERROR "SignWindowsFile.cmake needs -D${_required}=...")
  endif()
endforeach()

set(_timestamp)
if(TIMESTAMP_URL)
  set(_timestamp -ts ${TIMESTAMP_URL})
endif()
get_filename_component(_name "${FILE}" NAME)
set(_signed "${FILE}.signed")
file(REMOVE "${_signed}")
execute_process(
  COMMAND ${OSSLSIGNCODE} sign -pkcs12 ${PKCS12} -readpass ${PASSWORD_FILE} -h sha256
          -n Kestrovan ${_timestamp} -in ${FILE} -out ${_signed}
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _output
  RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  file(REMOVE "${_signed}")
  message(FATAL_ERROR "Signing ${_name} failed:\n${_output}")
endif()
file(RENAME "${_signed}" "${FILE}")
message(STATUS "Signed ${_name}")
