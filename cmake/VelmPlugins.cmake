# Plug-ins: shared libraries loaded at run time from the program's plugins/
# folder. Each carries its own copy of the static libraries it links, with
# hidden symbols: only the four exports are visible, and nothing in it
# binds to the program's symbols.
set(VELM_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/PluginExports.map)

# velm_add_plugin(<target> [REGISTER] <sources>...): REGISTER puts it in
# the build's registration file (one of the program's own plug-ins).
function(velm_add_plugin target)
    cmake_parse_arguments(arg "REGISTER" "" "" ${ARGN})
    add_library(${target} MODULE ${arg_UNPARSED_ARGUMENTS})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${VELM_RUNTIME_DIR}/plugins
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS ${VELM_PLUGIN_EXPORTS})
    target_link_options(${target} PRIVATE "LINKER:--version-script=${VELM_PLUGIN_EXPORTS}"
                        LINKER:--exclude-libs,ALL LINKER:--no-undefined)
    if(arg_REGISTER)
        set_property(GLOBAL APPEND PROPERTY VELM_REGISTERED_PLUGINS ${target})
    endif()
endfunction()

# Runs the registration tool over the registered plug-ins into a fresh
# velm_machine.ini beside the program, as installing them would: nothing
# that a run or a test left there stays.
function(velm_register_plugins)
    get_property(plugins GLOBAL PROPERTY VELM_REGISTERED_PLUGINS)
    set(files)
    foreach(plugin IN LISTS plugins)
        list(APPEND files $<TARGET_FILE_NAME:${plugin}>)
    endforeach()
    set(stamp ${CMAKE_BINARY_DIR}/plugins-registered.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${VELM_RUNTIME_DIR}/velm_machine.ini
        COMMAND velm_regsvr ${files}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS velm_regsvr ${plugins}
        COMMENT "Registering the program's plug-ins in velm_machine.ini"
        VERBATIM)
    add_custom_target(velm_register_plugins ALL DEPENDS ${stamp})
endfunction()
