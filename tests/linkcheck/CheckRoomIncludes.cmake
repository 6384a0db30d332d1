# cmake -DSOURCE_DIR=<tree> -P CheckRoomIncludes.cmake
# The libraries stand in an order, and a file never includes a header of a
# level above its own. From the bottom, beneath the windows: the platform,
# the core, the records, the document, the printable tables and the print
# job, the domain libraries with the printer (one level), the plug-ins; then
# the GUI rooms: the shared controls, what views, panes and the frame share,
# the print option pages, the estimate view and its grid, printing from the
# program, the panes and dialogs, the frame and the application, the
# program. A room's gui folder comes before its library's. Files elsewhere
# (tests, benchmarks, build trees) are not checked, and may include
# anything.
set(rooms
    "platform/=0"
    "core/=1"
    "records/=2"
    "document/=3"
    "print/=4"
    "catalog/gui/=12" "tracking/gui/=12" "exchange/gui/=12" "actualcost/gui/=12"
    "catalog/=5" "actualcost/=5" "tracking/=5" "exchange/=5" "printer/=5"
    "reportengine/=6" "scenarios/=6" "importengine/=6"
    "shell/controls/=7"
    "shell/common/=8"
    "shell/printoptions/=9"
    "view/=10"
    "shell/printing/=11"
    "settings/=12" "docdialogs/=12"
    "shell/frame/=13" "shell/app/=13"
    "app/=14")
set(room_names "the platform" "the core" "the records" "the document" "the print job"
               "the domain libraries and the printer" "the plug-ins" "the shared controls" "the shell's common room"
               "the print option pages" "the estimate view" "printing from the program" "the panes and dialogs"
               "the frame and the application" "the program")

# The level of the room a path (relative to the tree) lies in; -1 outside
# them all.
function(room_level path out)
    set(level -1)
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
    room_level("${source}" own)
    if(own LESS 0)
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    if(NOT lines)
        continue()
    endif()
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
    message(FATAL_ERROR "A file includes a level above its own:\n  ${list}")
endif()
message(STATUS "No file includes a level above its own")
