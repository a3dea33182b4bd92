# The build date and time in the compiler's __DATE__/__TIME__ forms ("Jun  5 2020",
# "15:44:17"), taken when the build is configured: from SOURCE_DATE_EPOCH when it is set
# (./run, ./test and ./package set it from the last commit), so two builds of the same
# sources give the same title, else from the clock. The configure step gives them rather
# than the compiler, so a cached object never carries an old day.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(_when -u -d "@$ENV{SOURCE_DATE_EPOCH}")
else()
  set(_when)
endif()
execute_process(COMMAND env LC_ALL=C date ${_when} "+%b %e %Y" OUTPUT_VARIABLE KESTROVAN_BUILD_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND env LC_ALL=C date ${_when} "+%H:%M:%S" OUTPUT_VARIABLE KESTROVAN_BUILD_TIME OUTPUT_STRIP_TRAILING_WHITESPACE)
set(KESTROVAN_BUILD_DATE_DEFINES KESTROVAN_BUILD_DATE="${KESTROVAN_BUILD_DATE}" KESTROVAN_BUILD_TIME="${KESTROVAN_BUILD_TIME}")
