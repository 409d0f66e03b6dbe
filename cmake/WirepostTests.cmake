# What every test program of the project registers with CTest.
#
# The tests are listed by running the test program at build time. Under Wine,
# the emulator of the Windows cross build, a first start sets up its prefix
# and takes far longer than the default five seconds.
function(wirepost_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${ARGN})
endfunction()
