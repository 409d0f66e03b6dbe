# cmake -DEMULATOR=<wine> -DPROGRAM=<crash_on_purpose.exe> -P crash_fails.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT out MATCHES "started")
  message(FATAL_ERROR "the program did not start (status ${status}): ${out}${err}")
endif()
if(status STREQUAL "0")
  message(FATAL_ERROR "a crashing program exited with status 0: a crashing test would pass "
                      "(is WINEDLLOVERRIDES=winedbg.exe=d set?)")
endif()
message(STATUS "the crash ended with status ${status}")
