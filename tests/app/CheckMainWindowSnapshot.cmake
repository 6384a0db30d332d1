# cmake -DVELM=<program> -DPNG=<picture> -P CheckMainWindowSnapshot.cmake
# Without a display the program opens its sample estimate offscreen, writes
# a picture of its main window into the file VELM_SNAPSHOT names, prints
# that file's path and ends with status 0.
get_filename_component(folder ${PNG} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(REMOVE ${PNG})
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
set(ENV{VELM_SNAPSHOT} ${PNG})
execute_process(COMMAND ${VELM} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Velm ended with ${status}: ${err}")
endif()
string(STRIP "${out}" out)
if(NOT out STREQUAL PNG)
    message(FATAL_ERROR "Velm printed '${out}', not the picture's path ${PNG}")
endif()
# A PNG of the main window's fixed offscreen size, 1280 x 800: the
# signature, then the header chunk with width and height.
file(READ ${PNG} head LIMIT 24 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000050000000320$")
    message(FATAL_ERROR "${PNG} is no PNG of 1280 x 800: ${head}")
endif()
