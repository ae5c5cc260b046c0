/*
 * Turns failure codes into fixed English texts, and errno values into those codes. The errno
 * mapping also depends on the step that failed, since the same number can mean one thing while
 * opening and another while writing or closing. Both functions are plain lookups that keep no
 * state.
 */
#include "console/system/errors.h"

#include <cerrno>

namespace console {

std::string_view message(Error error) {
    switch (error) {
    case Error::illegal_function_call:
        return "Illegal function call";
    case Error::path_file_access:
        return "Path/File access error";
    case Error::permission_denied:
        return "Permission denied";
    case Error::too_many_files:
        return "Too many files";
    case Error::disk_full:
        return "Disk full";
    case Error::disk_not_ready:
        return "Disk not ready";
    case Error::device_io:
        return "Device I/O error";
    case Error::device_unavailable:
        return "Device unavailable";
    case Error::overflow:
        return "Overflow";
    case Error::subscript_out_of_range:
        return "Subscript out of range";
    case Error::break_key:
        return "*Break*";
    }
    // Reached only by a value outside the enumerators; without a default case, a compiler can warn
    // when a new enumerator has no text.
    return "Illegal function call";
}

Error from_errno(FileStep step, int error_number) {
    switch (error_number) {
    case EMFILE:
    case ENFILE:
        return Error::too_many_files;
    case ENOSPC:
        // Opening: no directory entry is free; writing: no room for the data.
        return step == FileStep::open ? Error::too_many_files : Error::disk_full;
    case EDQUOT:
    case EFBIG:
        return Error::disk_full;
    case EROFS:
    case ETXTBSY:
    case EAGAIN:
    case EBUSY:
        return Error::permission_denied;
    case EACCES:
    case EPERM:
        // EACCES from an open gives path_file_access, from a write or close permission_denied.
        return step == FileStep::open ? Error::path_file_access : Error::permission_denied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return Error::disk_not_ready;
    case EIO:
        return Error::device_io;
    default:
        return step == FileStep::open ? Error::path_file_access : Error::device_io;
    }
}

} // namespace console
