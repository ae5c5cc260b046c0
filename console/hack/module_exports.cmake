# Writes the dynamic list of what a program exports: every symbol its window modules name,
# which the program's own definitions are to provide (the module shares its signals record and
# screen), and nothing else, so the linker may drop the rest of the program's unused code.
# Usage: cmake -DNM=nm "-DMODULES=NAME-sdl.so;NAME-x11.so" -DOUTPUT=module_exports.list
#            -P module_exports.cmake
set(all)
foreach(module ${MODULES})
    execute_process(COMMAND ${NM} -D --format=just-symbols ${module}
        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "@[^\n]*" "" symbols "${symbols}")
    string(REGEX REPLACE "\n$" "" symbols "${symbols}")
    string(REPLACE "\n" ";" symbols "${symbols}")
    list(APPEND all ${symbols})
endforeach()
list(REMOVE_DUPLICATES all)
list(SORT all)
list(JOIN all ";\n    " symbols)
file(WRITE ${OUTPUT}.new "{\n    ${symbols};\n};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
