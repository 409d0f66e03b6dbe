# cmake -DOBJDUMP=<objdump> -DPROGRAMS="a.exe;b.exe" -P imports_are_system_dlls.cmake
#
# The programs are linked statically: each may import only DLLs that every
# Windows has. A missing DLL would not even say so under a quiet Wine; it
# just ends the program with a status.
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll msvcrt.dll ntdll.dll user32.dll advapi32.dll shell32.dll)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program}
    RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "${OBJDUMP} -p ${program} failed: ${err}")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "${program}: no imports found in the objdump output")
  endif()
  foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST system_dlls)
      message(FATAL_ERROR "${program} imports ${dll}, which is not a system DLL")
    endif()
  endforeach()
endforeach()
