# cmake -DVELM=<program> -P CheckPrintList.cmake
# The program lists the report scenarios of its sample estimate without a
# display: the build registers the engine and the default scenarios, so
# the list holds the six of estimates (not the change acts, not the price
# profiles, which is no scenario) and the status is 0.
execute_process(COMMAND ${VELM} --print list OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Velm --print list ended with ${status}: ${err}")
endif()
string(REGEX MATCHALL "(^|\n)[0-9]+\t" listed "${out}")
string(REGEX REPLACE "[\n\t]" "" listed "${listed}")
list(SORT listed COMPARE NATURAL)
if(NOT listed STREQUAL "0;8;9;10;12;13")
    message(FATAL_ERROR "Velm --print list listed other scenarios than the build registered:\n${out}")
endif()
