# cmake -DVELM=<program> -DSOURCE=<checkout> -P CheckMissingFile.cmake
# A file that does not exist is reported through the message helper (on
# stderr without a display, in whichever interface language the settings
# choose) and the program ends with a non-zero status.
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
execute_process(COMMAND ${VELM} ${CMAKE_CURRENT_BINARY_DIR}/no-such-estimate.vrv
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(status EQUAL 0)
    message(FATAL_ERROR "Velm ended with 0 on a missing file")
endif()
set(reported FALSE)
foreach(table resources/strings/strings_1062.txt resources/program/Velm_1033.lng resources/program/Velm_1049.lng)
    file(STRINGS ${SOURCE}/${table} lines REGEX "^13000\t" ENCODING UTF-8)
    string(REGEX REPLACE "^13000\t" "" text "${lines}")
    string(FIND "${err}" "${text}" at)
    if(NOT at EQUAL -1)
        set(reported TRUE)
    endif()
endforeach()
if(NOT reported)
    message(FATAL_ERROR "The missing file was not reported: ${err}")
endif()
