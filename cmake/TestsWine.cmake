# Tests of both cross-built programs, run under Wine from this build's ctest: one list of tests,
# each registered once per architecture, its name saying which. The i686 program runs under
# WOW64 where the machine runs 32-bit code; elsewhere its tests report themselves skipped.
set(ARCHITECTURES x86_64 i686)
set(ENVIRONNEMENT "${CMAKE_SOURCE_DIR}/scripts/wine-environnement")
set(SAUTE 77)
# No test may hang the suite: each has its own deadline, and says what it was waiting for.
set(DELAI_TEST 120)

add_test(NAME wine.environnement COMMAND ${ENVIRONNEMENT} demarrer "${CMAKE_BINARY_DIR}")
# A fresh prefix takes wineboot a minute or more on a slow machine.
set_tests_properties(wine.environnement PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
add_test(NAME wine.arret COMMAND ${ENVIRONNEMENT} arreter "${CMAKE_BINARY_DIR}")
set_tests_properties(wine.arret PROPERTIES FIXTURES_CLEANUP wine)

# One ctest entry per GoogleTest case of a Windows test program, found in its sources.
function(ajouter_tests_wine programme)
    foreach(source IN LISTS ARGN)
        file(STRINGS "${CMAKE_SOURCE_DIR}/tests/windows/suites/${source}" lignes
             REGEX "^TEST(_F|_P)?\\(")
        foreach(ligne IN LISTS lignes)
            string(REGEX MATCH "^TEST(_F|_P)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)" _ "${ligne}")
            set(suite "${CMAKE_MATCH_2}")
            set(nom "${CMAKE_MATCH_3}")
            if(CMAKE_MATCH_1 STREQUAL "_P")
                set(filtre "*/${suite}.${nom}/*")
            else()
                set(filtre "${suite}.${nom}")
            endif()
            foreach(arch IN LISTS ARCHITECTURES)
                set(test "wine.${arch}.${suite}.${nom}")
                add_test(NAME "${test}"
                         COMMAND "${CMAKE_SOURCE_DIR}/tests/outils/wine-executer" "${CMAKE_BINARY_DIR}" ${arch}
                                 "${CMAKE_BINARY_DIR}/windows-${arch}/tests/windows/${programme}.exe"
                                 "--gtest_filter=${filtre}")
                set_tests_properties("${test}" PROPERTIES
                    FIXTURES_REQUIRED wine RESOURCE_LOCK wine SKIP_RETURN_CODE ${SAUTE} TIMEOUT ${DELAI_TEST})
            endforeach()
        endforeach()
    endforeach()
endfunction()

ajouter_tests_wine(tests_plateforme TestPlateforme.cpp TestArguments.cpp TestHostile.cpp)
ajouter_tests_wine(tests_fenetre TestFenetre.cpp TestResultat.cpp TestDemande.cpp TestEndurance.cpp TestSansSurveillance.cpp
                   TestServeur.cpp TestAccessibilite.cpp TestEntourage.cpp)
ajouter_tests_wine(tests_fenetre_interne TestFenetreInterne.cpp)
foreach(arch IN LISTS ARCHITECTURES)
    set_tests_properties(wine.${arch}.Endurance.DesMilliersDAppuisSansCroissance PROPERTIES LABELS endurance)
    # Not Known DLLs, which the program or a system DLL it uses may load (comctl32 delay-loaded):
    # planted beside a copy.
    set_tests_properties(wine.${arch}.DllsPlacees.AucuneNeSeChargeDansLeProgramme PROPERTIES
        ENVIRONMENT "DLL_PLACEES=credui,bcrypt,dwmapi,cryptbase,winmm,iphlpapi,secur32,userenv,comctl32")
endforeach()

add_test(NAME windows.imports
         COMMAND "${CMAKE_SOURCE_DIR}/tests/outils/verifier-imports"
                 "${CMAKE_BINARY_DIR}/windows-x86_64/CreationTALV.exe"
                 "${CMAKE_BINARY_DIR}/windows-i686/CreationTALV.exe")

# Two builds of the same sources, in other folders at other times, give the same exes.
add_test(NAME windows.reproductible
         COMMAND "${CMAKE_SOURCE_DIR}/tests/outils/reproductible" "${CMAKE_BINARY_DIR}")
set_tests_properties(windows.reproductible PROPERTIES TIMEOUT 900)

# The playbook against the real ansible.windows collection's arguments (not the tests' stand-in).
add_test(NAME deploiement.ansible_lint COMMAND ansible-lint --offline "${CMAKE_SOURCE_DIR}/deploiement/ansible/creation-talv.yml")

# The release bundle (scripts/paquet): the same bytes twice, the tested exes, matching checksums.
add_test(NAME paquet.verification COMMAND "${CMAKE_SOURCE_DIR}/tests/outils/verifier-paquet" "${CMAKE_BINARY_DIR}")

# End to end against the real Firebird server on loopback, through the bridge installations.
add_test(NAME firebird.demarrage COMMAND "${CMAKE_SOURCE_DIR}/scripts/firebird-serveur" demarrer "${CMAKE_BINARY_DIR}")
set_tests_properties(firebird.demarrage PROPERTIES FIXTURES_SETUP firebird TIMEOUT ${DELAI_TEST})
add_test(NAME firebird.arret COMMAND "${CMAKE_SOURCE_DIR}/scripts/firebird-serveur" arreter "${CMAKE_BINARY_DIR}")
set_tests_properties(firebird.arret PROPERTIES FIXTURES_CLEANUP firebird)
# One end-to-end case: a script of tests/bout-en-bout with the build, the architecture and its arguments.
# The script has the case's deadline less 15 s: past it, tests/outils/borner says what it waited
# for and ends what it left running, before ctest would kill the script alone.
function(ajouter_bout_en_bout test delai script)
    math(EXPR delai_script "${delai} - 15")
    add_test(NAME "${test}"
             COMMAND "${CMAKE_SOURCE_DIR}/tests/outils/borner" "${CMAKE_BINARY_DIR}" ${delai_script} "${test}"
                     "${CMAKE_SOURCE_DIR}/tests/bout-en-bout/${script}" "${CMAKE_BINARY_DIR}" ${ARGN})
    set_tests_properties("${test}" PROPERTIES
        FIXTURES_REQUIRED "wine;firebird" RESOURCE_LOCK wine LABELS bout_en_bout SKIP_RETURN_CODE ${SAUTE}
        TIMEOUT ${delai})
endfunction()
# A window case: the pilot's own deadline (100 s) and the case's set-up fit in it, so that a
# case that waits too long says what it waited for.
set(DELAI_CAS 180)
# The real servers of every generation: 1.5 (its messages only), 2.1 (1 and 75), 2.5 (15 and 75),
# 3, 4, 5 and 6 (15, 19, 20).
set(GENERATIONS_FIREBIRD 1.5 2.1 2.5 3 4 5 6)
foreach(arch IN LISTS ARCHITECTURES)
    # The window: a press, the verdict and the check, for every generation; the question and its
    # replacement for each rule (1.5's messages, 2.5's 75, 3's 19).
    foreach(generation IN LISTS GENERATIONS_FIREBIRD)
        ajouter_bout_en_bout("bout_en_bout.${arch}.complet.${generation}" ${DELAI_CAS} cas ${arch} complet ${generation})
    endforeach()
    foreach(generation 1.5 2.5 3)
        ajouter_bout_en_bout("bout_en_bout.${arch}.remplacer.${generation}" ${DELAI_CAS} cas ${arch} remplacer ${generation})
    endforeach()
    foreach(cas "mauvais-mot-de-passe 3" "mauvais-mot-de-passe 2.5" "deja-existant 3" "deja-existant 2.5"
                "serveur-arrete 3" "serveur-arrete 2.5" "demande 3")
        string(REPLACE " " ";" arguments "${cas}")
        string(REPLACE " " "." nom "${cas}")
        ajouter_bout_en_bout("bout_en_bout.${arch}.${nom}" ${DELAI_CAS} cas ${arch} ${arguments})
    endforeach()
    # Unattended, the whole table of cases against each real server: some ten runs each.
    foreach(generation IN LISTS GENERATIONS_FIREBIRD)
        ajouter_bout_en_bout("bout_en_bout.${arch}.sans_surveillance.${generation}" 480 sans-surveillance ${arch}
                             ${generation})
    endforeach()
    # Every layout holds a client library, which does the steps from 2.1 on. The tools' route where
    # it cannot: absent (2.5's gsec rules, 5's), or of the other width; in the window and unattended.
    foreach(generation 2.5 5)
        ajouter_bout_en_bout("bout_en_bout.${arch}.sans_surveillance.${generation}.sans_bibliotheque" 480
                             sans-surveillance ${arch} ${generation} sans)
    endforeach()
    ajouter_bout_en_bout("bout_en_bout.${arch}.complet.5.sans_bibliotheque" ${DELAI_CAS} cas ${arch} complet 5 sans)
    # Unattended, neither the display nor the shell: the loader's trace, and a run without desktop.
    ajouter_bout_en_bout("bout_en_bout.${arch}.sans_affichage" 300 sans-affichage ${arch})
    ajouter_bout_en_bout("bout_en_bout.${arch}.remplacer.2.5.sans_bibliotheque" ${DELAI_CAS} cas ${arch} remplacer 2.5
                         sans)
    ajouter_bout_en_bout("bout_en_bout.${arch}.remplacer.3.autre_largeur" ${DELAI_CAS} cas ${arch} remplacer 3 autre)
    # Applications on a client older than Firebird 3, against a 5.0 server of each case's own, and
    # a 4.0 one.
    foreach(configuration livre srp-premier legacy-premier sans-legacy)
        ajouter_bout_en_bout("bout_en_bout.${arch}.anciens_clients.${configuration}" 300 anciens-clients ${arch}
                             ${configuration})
        ajouter_bout_en_bout("bout_en_bout.${arch}.anciens_clients.4.${configuration}" 300 anciens-clients ${arch}
                             ${configuration} 4)
    endforeach()
    # Without gsec.exe and isql.exe: the installation's client library, Firebird 5.0.4's, against
    # each real server from 2.1 on (1.5's refuses it: said, nothing changed); the window once; and
    # old clients, judged by their own clients.
    foreach(generation 1.5 2.1 2.5 3 4 5 6)
        ajouter_bout_en_bout("bout_en_bout.${arch}.sans_outils.${generation}" ${DELAI_CAS} sans-outils ${arch} ${generation})
    endforeach()
    ajouter_bout_en_bout("bout_en_bout.${arch}.sans_outils.fenetre" ${DELAI_CAS} sans-outils ${arch} 5 fenetre)
    foreach(configuration srp-premier legacy-premier sans-legacy sans-employee)
        ajouter_bout_en_bout("bout_en_bout.${arch}.sans_outils.anciens_clients.${configuration}" 300 anciens-clients
                             ${arch} ${configuration} 5 sans-outils)
    endforeach()
    # The same on an installation whose example database is gone.
    ajouter_bout_en_bout("bout_en_bout.${arch}.anciens_clients.sans-employee" 300 anciens-clients ${arch} sans-employee)
    ajouter_bout_en_bout("bout_en_bout.${arch}.rien_ne_reste" ${DELAI_TEST} rien-ne-reste ${arch})
    # The deployment recipes through Wine's cmd.exe, against the real 5.0 server.
    ajouter_bout_en_bout("bout_en_bout.${arch}.recettes" 300 recettes ${arch} 5)
    # The playbook, from the unpacked bundle, by Debian's ansible-playbook with the tests'
    # ansible.windows acting on the Wine prefix.
    ajouter_bout_en_bout("bout_en_bout.${arch}.ansible" 480 ansible ${arch} 5)
    ajouter_bout_en_bout("bout_en_bout.${arch}.journal_ajout_seul" ${DELAI_TEST} journal-ajout-seul ${arch})
    # Two real servers at once: the registry's 3.0 and the 5.0 one known only by its service.
    ajouter_bout_en_bout("bout_en_bout.${arch}.instances" 300 instances ${arch})
endforeach()
