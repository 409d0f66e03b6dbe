# What every test program of the project registers with CTest.
#
# The tests are listed by running the test program. A cross build lists them
# when ctest starts rather than after each link, so that building needs no
# emulator and the listing runs beside the Wine server that the tests share.
# Under Wine a first start sets up its prefix and takes far longer than the
# default five seconds.
function(wirepost_discover_tests target)
  if(CMAKE_CROSSCOMPILING)
    set(mode PRE_TEST)
  else()
    set(mode POST_BUILD)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE ${mode} ${ARGN})
endfunction()
