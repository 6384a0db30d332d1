# cmake -DSOURCE_DIR=<tree> -P CheckRoomIncludes.cmake
# The GUI rooms stand in an order, and a file never includes a header of a
# room above its own. From the bottom: the libraries beneath the windows
# (every folder not named here), the shared controls, what views, panes and
# the frame share, the print option pages, the estimate view and its grid,
# printing from the program, the panes and dialogs, the frame and the
# application, the program. Tests and benchmarks may include anything.
set(rooms
    "shell/controls/=1"
    "shell/common/=2"
    "shell/printoptions/=3"
    "view/=4"
    "shell/printing/=5"
    "catalog/gui/=6" "settings/=6" "docdialogs/=6" "tracking/gui/=6" "exchange/gui/=6" "actualcost/gui/=6"
    "shell/frame/=7" "shell/app/=7"
    "app/=8")
set(room_names "the libraries beneath the windows" "the shared controls" "the shell's common room"
               "the print option pages" "the estimate view" "printing from the program" "the panes and dialogs"
               "the frame and the application" "the program")

# The level of the room a path (relative to the tree) lies in.
function(room_level path out)
    set(level 0)
    foreach(room IN LISTS rooms)
        string(REGEX MATCH "^([^=]*)=(.*)$" _ "${room}")
        string(LENGTH "${CMAKE_MATCH_1}" length)
        string(SUBSTRING "${path}" 0 ${length} head)
        if(head STREQUAL CMAKE_MATCH_1)
            set(level ${CMAKE_MATCH_2})
            break()
        endif()
    endforeach()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offending)
foreach(source IN LISTS sources)
    if(source MATCHES "^(build|tests|bench)/")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    if(NOT lines)
        continue()
    endif()
    room_level("${source}" own)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        room_level("${header}" level)
        if(level GREATER own)
            list(GET room_names ${own} own_name)
            list(GET room_names ${level} level_name)
            list(APPEND offending "${source} (${own_name}) includes ${header} (${level_name})")
        endif()
    endforeach()
endforeach()
if(offending)
    list(JOIN offending "\n  " list)
    message(FATAL_ERROR "A room includes a room above it:\n  ${list}")
endif()
message(STATUS "No room includes a room above it")
