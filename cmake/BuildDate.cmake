# The build date and time in the compiler's __DATE__/__TIME__ forms ("Jun  5 2020",
# "15:44:17"). With SOURCE_DATE_EPOCH set at configure time they come from it, so two
# builds of the same sources give the same title.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(_epoch "$ENV{SOURCE_DATE_EPOCH}")
  execute_process(COMMAND date -u -d "@${_epoch}" "+%b %e %Y" OUTPUT_VARIABLE KESTROVAN_BUILD_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND date -u -d "@${_epoch}" "+%H:%M:%S" OUTPUT_VARIABLE KESTROVAN_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(KESTROVAN_BUILD_DATE_DEFINES KESTROVAN_BUILD_DATE="${KESTROVAN_BUILD_DATE}" KESTROVAN_BUILD_TIME="${KESTROVAN_BUILD_TIME}")
else()
  set(KESTROVAN_BUILD_DATE_DEFINES)
endif()
