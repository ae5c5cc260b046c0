# Writes the dynamic list of what zarnline exports: every symbol the window module names,
# which the program's own definitions are to provide (the module shares its signals record and
# screen), and nothing else, so the linker may drop the rest of the program's unused code.
# Usage: cmake -DNM=nm -DMODULE=zarnline-window.so -DOUTPUT=module_exports.list -P module_exports.cmake
execute_process(COMMAND ${NM} -D --format=just-symbols ${MODULE}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "@[^\n]*" "" symbols "${symbols}")
string(REGEX REPLACE "\n$" "" symbols "${symbols}")
string(REPLACE "\n" ";\n    " symbols "${symbols}")
file(WRITE ${OUTPUT}.new "{\n    ${symbols};\n};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
