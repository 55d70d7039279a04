# What the suites need to run under Wine: GoogleTest built by MinGW from Debian's sources
# (libgtest-dev), under the names find_package(GTest) gives elsewhere, and one Wine prefix
# made before any test runs in it.
find_path(VARNOK_GTEST_SOURCE googletest/src/gtest-all.cc PATHS /usr/src/googletest
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VARNOK_GTEST_SOURCE)
    message(FATAL_ERROR "GoogleTest's sources are missing: run scripts/install-deps windows")
endif()
set(VARNOK_GTEST ${VARNOK_GTEST_SOURCE}/googletest)
add_library(varnok_gtest STATIC ${VARNOK_GTEST}/src/gtest-all.cc)
target_include_directories(varnok_gtest SYSTEM PUBLIC ${VARNOK_GTEST}/include
                           PRIVATE ${VARNOK_GTEST})
add_library(varnok_gtest_main STATIC ${VARNOK_GTEST}/src/gtest_main.cc)
target_link_libraries(varnok_gtest_main PUBLIC varnok_gtest)
add_library(GTest::gtest ALIAS varnok_gtest)
add_library(GTest::gtest_main ALIAS varnok_gtest_main)

# The prefixes live in the build: one that only the prefix's copies are made from, and the
# unit suites' copy. The installers of .NET and the HTML engine, which would ask on screen,
# are left out.
set(VARNOK_WINE_TEMPLATE ${PROJECT_BINARY_DIR}/wine)
set(VARNOK_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-tests)
set(VARNOK_WINE_ENV WINEPREFIX=${VARNOK_WINE_PREFIX} WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml="
    VARNOK_WINE=${VARNOK_WINE} VARNOK_WINE_TEMPLATE=${VARNOK_WINE_TEMPLATE})
add_test(NAME windows.prefix
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh ${VARNOK_WINE} ${VARNOK_WINE_TEMPLATE}
                 ${VARNOK_WINE_PREFIX})
set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 300)

# A test that runs under Wine, in the prefix.
function(varnok_wine_test name)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VARNOK_WINE_ENV}"
                         FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300)
endfunction()
