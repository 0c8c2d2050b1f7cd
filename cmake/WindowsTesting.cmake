# The tests of a build for Windows made on Linux: GoogleTest compiled with the
# target's compiler from Debian's source package, and every test program run
# under Wine, in a Wine prefix of the build's own.

set(TALLYFORGE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's source tree, compiled for the target (Debian's googletest package)")
if(NOT EXISTS ${TALLYFORGE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${TALLYFORGE_GOOGLETEST_SOURCE}: install Debian's "
                      "googletest package, set TALLYFORGE_GOOGLETEST_SOURCE, or build with -DBUILD_TESTING=OFF")
endif()
add_subdirectory(cmake/googletest)

# Debian's wine64 package keeps its loader out of PATH, in /usr/lib/wine.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TALLYFORGE_WINE NAMES wine64 wine PATHS /usr/lib/wine)
  find_program(TALLYFORGE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
  if(NOT TALLYFORGE_WINE OR NOT TALLYFORGE_WINESERVER)
    message(FATAL_ERROR "Running the Windows tests here needs Wine (Debian's wine64 package), "
                        "or build with -DBUILD_TESTING=OFF and run the tests on Windows")
  endif()
  set(TALLYFORGE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(TALLYFORGE_WINE_RUNNER ${CMAKE_BINARY_DIR}/run-under-wine)
  configure_file(cmake/run-under-wine.in ${TALLYFORGE_WINE_RUNNER} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALLYFORGE_WINE_RUNNER})

  # The prefix is made once, by the build: left to the first test, it would be
  # made by whichever test programs start first, at the same time. Waiting for
  # the Wine server to end leaves its registry written out.
  set(prefix_ready ${CMAKE_BINARY_DIR}/wine-prefix.ready)
  add_custom_command(OUTPUT ${prefix_ready}
    COMMAND ${TALLYFORGE_WINE_RUNNER} wineboot --init
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TALLYFORGE_WINE_PREFIX} ${TALLYFORGE_WINESERVER} --wait
    COMMAND ${CMAKE_COMMAND} -E touch ${prefix_ready}
    COMMENT "Setting up the Wine prefix the tests run in"
    VERBATIM)
  add_custom_target(wine_prefix ALL DEPENDS ${prefix_ready})
endif()

# Each test program's tests are listed under Wine when ctest starts (again
# after the program is rebuilt), rather than by the build after linking.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
