/*
 * Finds the first information option among a program's arguments and prints the answer, turning a
 * failed write into exit status 1.
 */
#include "console/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

InfoRequest info_request(std::span<const std::string_view> args) {
    for (const std::string_view arg : args) {
        if (arg == "--help") return InfoRequest::help;
        if (arg == "--version") return InfoRequest::version;
    }
    return InfoRequest::none;
}

std::string_view package_version() {
    return "(zarn-games) " ZARN_VERSION;
}

int print_info(std::string_view program, std::string_view text) {
    errno = 0;
    // The flush belongs to the test: buffered text can pass fwrite and fail only when it reaches
    // the disk or pipe.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (written) return 0;
    const int error = errno;
    std::fprintf(stderr, "%.*s: write error: %s\n", static_cast<int>(program.size()),
                 program.data(), error ? std::strerror(error) : "output failed");
    return 1;
}

} // namespace console
