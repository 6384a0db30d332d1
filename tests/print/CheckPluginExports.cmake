# cmake -DLIBRARY=<plug-in> -DREADELF=<readelf> -P CheckPluginExports.cmake
# Fails unless the plug-in defines exactly the four exports in its dynamic
# symbol table: its copies of the static libraries stay hidden.
execute_process(COMMAND ${READELF} --dyn-syms -W ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(defined)
foreach(line IN LISTS lines)
    # Num: Value Size Type Bind Vis Ndx Name
    if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +[A-Z]+ +(GLOBAL|WEAK|UNIQUE) +[A-Z]+ +([0-9]+|ABS|COM) +([^ ]+)")
        list(APPEND defined "${CMAKE_MATCH_3}")
    endif()
endforeach()
list(SORT defined)
set(expected DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
if(NOT defined STREQUAL expected)
    message(FATAL_ERROR "${LIBRARY} exports ${defined}; expected only ${expected}")
endif()
message(STATUS "${LIBRARY}: ${defined}")
