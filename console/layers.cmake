# The layers of the console library, lowest first: each folder and the layers it builds on. A
# file may include its own folder's headers, those of the layers its folder builds on and, through
# them, theirs; nothing else. Each folder's targets link no other layers (tests/console checks).
# "." is the library's top (console.h, command_line.h, checked.h): what the programs link; hack
# is the framework a screen saver's program adds on it.
set(builds_on
    "model:"
    "system:"
    "terminal:            model system"
    "core:                model system"
    "hosts/headless:      core"
    "hosts/text:          core terminal"
    "hosts/pixel:         core terminal"
    "hosts/report_only:   core terminal"
    "hosts/window/loader: core"
    "hosts/window/common: hosts/window/loader"
    "hosts/window/xlib:   hosts/window/common"
    "hosts/window/x11:    hosts/window/xlib"
    "hosts/window/sdl:    hosts/window/xlib"
    ".:                   hosts/headless hosts/text hosts/pixel hosts/report_only
                          hosts/window/loader"
    "hack:                .")

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

# What each folder may include: itself, what it builds on and what those may include, as
# may_include_<folder>, and the folders in the table as console_layers. A layer builds only on
# layers listed before it, so there is no cycle to follow.
function(read_console_layers)
    set(folders)
    foreach(entry IN LISTS builds_on)
        string(REGEX MATCH "^([^:]+):(.*)$" _ "${entry}")
        set(folder "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "[^ \n]+" below "${CMAKE_MATCH_2}")
        set(may_include_${folder} ${folder})
        foreach(layer IN LISTS below)
            if(NOT layer IN_LIST folders)
                message(FATAL_ERROR "layers.cmake: ${folder} builds on ${layer}, listed after it")
            endif()
            list(APPEND may_include_${folder} ${may_include_${layer}})
        endforeach()
        list(REMOVE_DUPLICATES may_include_${folder})
        set(may_include_${folder} ${may_include_${folder}} PARENT_SCOPE)
        list(APPEND folders ${folder})
    endforeach()
    set(console_layers ${folders} PARENT_SCOPE)
endfunction()
read_console_layers()

# Included by the build (tests/console checks each target's links against the table), the table
# is all it reads. Run as a script, it reads every #include "..." in the library against the
# table and fails naming each file and include that reaches a layer its folder does not build on.
# Usage: cmake -DCONSOLE=<the console folder> -P layers.cmake
if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

function(folder_of path out)
    get_filename_component(folder "${path}" DIRECTORY)
    if(folder STREQUAL "")
        set(folder .)
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${CONSOLE}" "${CONSOLE}/*.h" "${CONSOLE}/*.cpp")
list(SORT sources)
set(crossings 0)
foreach(source IN LISTS sources)
    folder_of("${source}" folder)
    if(NOT folder IN_LIST console_layers)
        message(NOTICE "console/${source}: its folder ${folder} is no layer in layers.cmake")
        math(EXPR crossings "${crossings} + 1")
        continue()
    endif()
    file(STRINGS "${CONSOLE}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([^\"]*)\"" _ "${line}")
        set(included "${CMAKE_MATCH_1}")
        set(allowed FALSE)
        if(included MATCHES "^console/(.*)$")
            folder_of("${CMAKE_MATCH_1}" target)
            if(target IN_LIST may_include_${folder})
                set(allowed TRUE)
            endif()
        endif()
        if(NOT allowed)
            list(JOIN may_include_${folder} ", " may)
            message(NOTICE
                "console/${source}: #include \"${included}\": ${folder} may include ${may}")
            math(EXPR crossings "${crossings} + 1")
        endif()
    endforeach()
endforeach()
if(crossings GREATER 0)
    message(FATAL_ERROR "${crossings} include(s) cross the console's layers")
endif()
