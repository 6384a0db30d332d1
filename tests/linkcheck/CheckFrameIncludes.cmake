# cmake -DSOURCE_DIR=<tree> -P CheckFrameIncludes.cmake
# Panes, dialogs and views reach the main window through its interface
# (shell/controls/FrameInterface.h): only the frame's and the application's
# rooms (shell/frame, shell/app), the program's main (app/), tests and
# benchmarks include the concrete main window, child frame or application
# class.
set(rooms_allowed "^(shell/frame|shell/app|app|tests|bench)/")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
set(offending)
foreach(source IN LISTS sources)
    if(source MATCHES "${rooms_allowed}" OR source MATCHES "^build")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines
         REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]shell/([a-z]+/)?(MainFrame|VelmApp|ChildFrame)\\.h[\">]")
    if(lines)
        list(APPEND offending "${source}")
    endif()
endforeach()
if(offending)
    list(JOIN offending "\n  " list)
    message(FATAL_ERROR "These files include the concrete main window, child frame or application; "
                        "use shell/controls/FrameInterface.h:\n  ${list}")
endif()
message(STATUS "No pane, dialog or view includes the concrete frame")
