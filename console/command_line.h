#pragma once

#include <span>
#include <string_view>

namespace console {

// The two questions every program answers from its command line and then ends, GNU style.
enum class InfoRequest { none, help, version };

// The first --help or --version among `args` (the program's name not among them).
InfoRequest info_request(std::span<const std::string_view> args);

// What follows the program's name on the first line of --version: "(zarn-games) 1.0.0".
std::string_view package_version();

// Writes `text` to standard output: 0, or 1 with the reason on standard error when it could
// not be written (a full disk, a closed pipe).
int print_info(std::string_view program, std::string_view text);

} // namespace console
