# cmake -DVELM=<program> -P CheckPrintList.cmake
# The program lists the report scenarios of its sample estimate without a
# display: the build registers the engine and no scenario, so the list is
# empty and the status 0.
execute_process(COMMAND ${VELM} --print list OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Velm --print list ended with ${status}: ${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "Velm --print list listed scenarios the build did not register:\n${out}")
endif()
