# Windows (MSVC or MinGW-w64): the program, and its tests when googletest is at hand.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)
if(MINGW)
    # The delay-loaded DLLs' functions (below) called through their stubs, not their import
    # slots: x86's ld drops the stub of a function that only its slot names, whose first call
    # then jumps to 0.
    add_compile_definitions(_USER32_ _GDI32_ _COMCTL32_)
    # Size before speed: the program waits on the server, never on its own code.
    string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
    # Only system DLLs at run time: no libstdc++, libgcc or winpthread beside the exe.
    add_link_options(-static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
    # The same source gives the same bytes: no build path in the objects, and the PE header's
    # time stamp SOURCE_DATE_EPOCH's when it is set (ld reads it), none otherwise.
    add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
    if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
        add_link_options(-Wl,--no-insert-timestamp)
    endif()
endif()

# Wide entry points (wWinMain, wmain): MinGW needs to be told, MSVC finds them itself.
function(entree_unicode cible)
    if(MINGW)
        target_link_options(${cible} PRIVATE -municode)
    endif()
endfunction()

add_library(plateforme_windows STATIC
    windows/Registre.cpp
    windows/Fichiers.cpp
    windows/Reglages.cpp
    windows/Outils.cpp
    windows/Bibliotheque.cpp
    windows/Dossiers.cpp
    windows/Chemins.cpp
    windows/Droits.cpp
    windows/Services.cpp
    windows/Ecoute.cpp
    windows/Texte.cpp
    windows/Journal.cpp
    windows/EntreeStandard.cpp
    windows/SansSurveillance.cpp)
target_link_libraries(plateforme_windows PUBLIC provisioning advapi32 shell32)

# The window, apart from the entry, so that a test can create it in its own process.
add_library(fenetre STATIC
    ui/Unit1.cpp
    ui/Disposition.cpp
    ui/Controles.cpp
    ui/Fenetre.cpp)
# The version resource takes the project's version, the one the release bundle is named after.
configure_file(resources/Version.h.in Version.h @ONLY)
target_include_directories(fenetre PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
# Only the window, a box or the credential prompt needs them: loaded on their first call, so that
# an unattended run never maps them, nor connects to a desktop.
set(DLL_DIFFEREES user32 gdi32 comctl32)
if(MSVC)
    target_link_libraries(fenetre PUBLIC plateforme_windows ${DLL_DIFFEREES} delayimp)
    foreach(dll IN LISTS DLL_DIFFEREES)
        target_link_options(fenetre INTERFACE /DELAYLOAD:${dll}.dll)
    endforeach()
else()
    include(cmake/ImportsDifferes.cmake)
    set(differees "")
    foreach(dll IN LISTS DLL_DIFFEREES)
        bibliotheque_differee(${dll} bibliotheque)
        list(APPEND differees "${bibliotheque}")
    endforeach()
    target_link_libraries(fenetre PUBLIC plateforme_windows ${differees} delayimp)
endif()

add_executable(CreationTALV WIN32
    ui/Programme.cpp
    ui/Exceptions.cpp
    resources/CreationTALV.rc)
# The resource compiler's inputs, which CMake does not scan for.
set_source_files_properties(resources/CreationTALV.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/resources/CreationTALV.ico;${CMAKE_SOURCE_DIR}/resources/logo.bmp;${CMAKE_SOURCE_DIR}/resources/engrenage.bmp;${CMAKE_SOURCE_DIR}/resources/marche-arret.bmp;${CMAKE_SOURCE_DIR}/resources/CreationTALV.manifest")
target_link_libraries(CreationTALV PRIVATE fenetre)
if(MSVC)
    # Windows 10 1607 and later resolve the static imports from System32 alone. Debian's MinGW
    # linker (binutils 2.40) cannot fill in the load configuration that carries it.
    target_link_options(CreationTALV PRIVATE /DEPENDENTLOADFLAG:0x800)
endif()
entree_unicode(CreationTALV)
# The release's fingerprint, to compare with a build of one's own.
add_custom_command(TARGET CreationTALV POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E echo "SHA-256 de CreationTALV.exe (${CMAKE_SYSTEM_PROCESSOR}) :"
    COMMAND "${CMAKE_COMMAND}" -E sha256sum "$<TARGET_FILE:CreationTALV>"
    VERBATIM)

set(GTEST_SOURCE_DIR "" CACHE PATH "googletest sources to build the Windows tests with")
if(GTEST_SOURCE_DIR)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory("${GTEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest)
endif()
if(TARGET gtest_main OR TARGET GTest::gtest_main)
    add_subdirectory(tests/windows)
endif()
