# Linux: the portable core under GoogleTest, then the Windows program cross-built and tested under Wine.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(tests_natifs
    tests/natif/TestConfiguration.cpp
    tests/natif/TestInstallation.cpp
    tests/natif/TestCommandeGsec.cpp
    tests/natif/TestSansSurveillance.cpp
    tests/natif/TestReglesGsec.cpp
    tests/natif/TestCycleDeVie.cpp
    tests/natif/TestEntree.cpp)
target_include_directories(tests_natifs PRIVATE tests/natif)
target_link_libraries(tests_natifs PRIVATE provisioning GTest::gtest_main)
gtest_discover_tests(tests_natifs TEST_PREFIX "natif.")

option(CREATIONTALV_WINDOWS "Cross-build the Windows program with MinGW-w64 and test it under Wine" ON)
if(CREATIONTALV_WINDOWS)
    include(ExternalProject)
    set(GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "googletest sources for the Windows tests")
    foreach(arch x86_64 i686)
        ExternalProject_Add(windows_${arch}
            SOURCE_DIR "${CMAKE_SOURCE_DIR}"
            BINARY_DIR "${CMAKE_BINARY_DIR}/windows-${arch}"
            CMAKE_ARGS
                "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-mingw-${arch}.cmake"
                -DCMAKE_BUILD_TYPE=Release
                "-DGTEST_SOURCE_DIR=${GTEST_SOURCE_DIR}"
            INSTALL_COMMAND ""
            BUILD_ALWAYS ON)
    endforeach()
    include(cmake/TestsWine.cmake)
endif()

# Not a test: prints a figure for scripts/bench.
add_executable(bench_configuration tests/natif/BenchConfiguration.cpp)
target_include_directories(bench_configuration PRIVATE tests/natif)
target_link_libraries(bench_configuration PRIVATE provisioning)
