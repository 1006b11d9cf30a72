# Linux: the portable core under GoogleTest, then the Windows program cross-built and tested under Wine.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(tests_natifs
    tests/natif/TestConfiguration.cpp
    tests/natif/TestInstallation.cpp
    tests/natif/TestCommandeGsec.cpp
    tests/natif/TestSansSurveillance.cpp
    tests/natif/TestBilan.cpp
    tests/natif/TestValeurs.cpp
    tests/natif/TestDroits.cpp
    tests/natif/TestReglesGsec.cpp
    tests/natif/TestCycleDeVie.cpp
    tests/natif/TestClientFirebird.cpp
    tests/natif/TestEntree.cpp
    tests/natif/TestFirebirdConf.cpp
    tests/natif/TestInstances.cpp
    tests/natif/TestServeur.cpp
    tests/natif/TestDossierClient.cpp
    tests/natif/LignesVues.cpp)
target_include_directories(tests_natifs PRIVATE tests/natif)
target_link_libraries(tests_natifs PRIVATE provisioning GTest::gtest_main)
gtest_discover_tests(tests_natifs TEST_PREFIX "natif.")
# The portable core names no Windows header, and nothing of the Windows layer or the window.
add_test(NAME coeur.portable COMMAND python3 "${CMAKE_SOURCE_DIR}/tests/outils/coeur-portable" "${CMAKE_SOURCE_DIR}")
# The exit codes in one table, which the README's and the deployment guide's follow.
add_test(NAME codes.sortie COMMAND python3 "${CMAKE_SOURCE_DIR}/tests/outils/codes-de-sortie" "${CMAKE_SOURCE_DIR}")
# Every log line the operator's guide quotes is one the program writes.
add_test(NAME guide.lignes COMMAND python3 "${CMAKE_SOURCE_DIR}/tests/outils/lignes-du-guide"
         "$<TARGET_FILE:tests_natifs>" "${CMAKE_SOURCE_DIR}")

# The same tests over the same core, built again under AddressSanitizer and
# UndefinedBehaviorSanitizer: the first report stops them and fails the test.
set(SANITISEURS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
get_target_property(SOURCES_COEUR provisioning SOURCES)
get_target_property(SOURCES_TESTS tests_natifs SOURCES)
add_library(provisioning_sanitise STATIC ${SOURCES_COEUR})
target_include_directories(provisioning_sanitise PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_options(provisioning_sanitise PUBLIC ${SANITISEURS})
target_link_options(provisioning_sanitise PUBLIC ${SANITISEURS})
add_executable(tests_natifs_sanitises ${SOURCES_TESTS})
target_include_directories(tests_natifs_sanitises PRIVATE tests/natif)
target_link_libraries(tests_natifs_sanitises PRIVATE provisioning_sanitise GTest::gtest_main)
add_test(NAME natif_sanitiseurs COMMAND tests_natifs_sanitises)
set_tests_properties(natif_sanitiseurs PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    TIMEOUT 300)

# libFuzzer, one target per parser of outside text, built with clang (tests/fuzz). Each runs for
# a bounded time from its seeds in the repository; new inputs go to the build, never to the
# sources. A finding (a sanitizer's report, a broken invariant) fails the test and is kept as
# build/fuzz/trouvailles/<target>/crash-*. The long campaign: scripts/campagne-fuzz.
find_program(CLANGXX NAMES clang++ clang++-14)
set(DUREE_FUZZ 12 CACHE STRING "seconds of fuzzing per target in the test command")
if(CLANGXX)
    include(ExternalProject)
    ExternalProject_Add(fuzz
        SOURCE_DIR "${CMAKE_SOURCE_DIR}/tests/fuzz"
        BINARY_DIR "${CMAKE_BINARY_DIR}/fuzz"
        CMAKE_ARGS "-DCMAKE_CXX_COMPILER=${CLANGXX}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    foreach(cible Options Entree Parametres Verdict Securite FirebirdConf Reponse CommandeService)
        set(corpus "${CMAKE_BINARY_DIR}/fuzz/corpus/${cible}")
        set(trouvailles "${CMAKE_BINARY_DIR}/fuzz/trouvailles/${cible}")
        add_test(NAME fuzz.${cible}
                 COMMAND "${CMAKE_SOURCE_DIR}/scripts/fuzz-borne" "${CMAKE_BINARY_DIR}/fuzz/fuzz_${cible}" ${DUREE_FUZZ}
                         "${corpus}" "${trouvailles}" "${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${cible}")
        set_tests_properties(fuzz.${cible} PROPERTIES TIMEOUT 120 LABELS fuzz)
    endforeach()
else()
    message(WARNING "clang++ absent : les cibles de fuzzing ne sont ni construites ni lancées")
endif()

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
