#pragma once

#include <string_view>

// The programs' whole failure vocabulary, and the one place that maps system errors onto it.
namespace console {

enum class Error {
    illegal_function_call,
    path_file_access,
    permission_denied,
    too_many_files,
    disk_full,
    disk_not_ready,
    device_io,
    device_unavailable,
    overflow,
    subscript_out_of_range,
    break_key,
};

std::string_view message(Error error);

// What went wrong with a file, as the system reported it through errno.
enum class FileStep { open, write, close };
Error from_errno(FileStep step, int error_number);

} // namespace console
