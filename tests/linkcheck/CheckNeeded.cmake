# cmake -DBINARY=<file> -DREADELF=<readelf> -P CheckNeeded.cmake
# Fails when the binary needs a Qt library that a GUI-free layer must not.
execute_process(COMMAND ${READELF} -d ${BINARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${BINARY}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[([^]]*)\\]" needed "${dynamic}")
if(NOT needed MATCHES "libQt6Core")
    message(FATAL_ERROR "${BINARY}: no NEEDED entries read (does not need Qt Core?)")
endif()
string(REGEX MATCHALL "libQt[0-9]*(Widgets|PrintSupport)[^]]*" forbidden "${needed}")
if(forbidden)
    message(FATAL_ERROR "${BINARY} needs ${forbidden}: the GUI-free libraries must not link Widgets or PrintSupport")
endif()
