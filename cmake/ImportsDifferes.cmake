# MinGW's delay-loaded imports: for each DLL, an import library whose functions load it on their
# first call (libdelayimp's __delayLoadHelper2), made with dlltool from the exports of the
# toolchain's own import library. MSVC's linker does the same with /DELAYLOAD.
function(bibliotheque_differee dll variable)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=lib${dll}.a OUTPUT_VARIABLE importation
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${CMAKE_NM}" "${importation}" OUTPUT_VARIABLE symboles COMMAND_ERROR_IS_FATAL ANY)
    # Each function's stub: "T MessageBoxW" on x64, "T _MessageBoxW@16" on x86 (stdcall).
    string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" stubs "${symboles}")
    set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
    foreach(stub IN LISTS stubs)
        string(REGEX REPLACE "^[0-9a-f]+ T " "" nom "${stub}")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            string(REGEX REPLACE "^_" "" nom "${nom}")
        endif()
        string(APPEND def "${nom}\n")
    endforeach()
    set(dossier "${CMAKE_BINARY_DIR}/differes")
    file(WRITE "${dossier}/${dll}.def" "${def}")
    set(bibliotheque "${dossier}/lib${dll}-differe.a")
    # --kill-at: the x86 DLL exports the bare names of the decorated stdcall symbols.
    set(decoration "")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(decoration --kill-at)
    endif()
    execute_process(COMMAND "${CMAKE_DLLTOOL}" --input-def "${dossier}/${dll}.def" --dllname ${dll}.dll
                            --output-delaylib "${bibliotheque}" ${decoration}
                    COMMAND_ERROR_IS_FATAL ANY)
    set(${variable} "${bibliotheque}" PARENT_SCOPE)
endfunction()
