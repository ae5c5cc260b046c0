#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line both programs read, from a table of the options each knows. An option is
// written with one dash or two (`-root`, `--root`), as screen savers' programs and GNU tools
// each take them; its value follows as the next argument or after `=`. An argument that does
// not start with a dash, a lone `-`, and everything after `--` are words, which the programs
// ignore. Any other dashed argument the table does not name is an error.
namespace console {

struct OptionRule {
    std::string_view name; // without its dashes: "help", "h", "window-id"
    int id;                // the program's own name for it
    bool takes_value = false;
    bool ends_reading = false; // --help and --version: what follows is not looked at
};

struct GivenOption {
    int id;
    std::string value;
    friend bool operator==(const GivenOption&, const GivenOption&) = default;
};

struct CommandLine {
    std::vector<GivenOption> options; // in the order given
    std::string error;                // empty, or what was wrong ("unknown option '--hlep'")
};

CommandLine read_command_line(std::span<const std::string_view> args,
                              std::span<const OptionRule> table);

// Says `error` on standard error the way GNU tools do, with the hint to --help; gives 2, the
// status of a command line that could not be used.
int usage_error(std::string_view program, std::string_view error);

// What --version prints: the name, package and version, the copyright and the licence.
std::string version_text(std::string_view program);

// The last lines of --help: where to report bugs and the home page.
std::string_view help_footer();

// Writes `text` to standard output: 0, or 1 with the reason on standard error when it could
// not be written (a full disk, a closed pipe).
int print_info(std::string_view program, std::string_view text);

} // namespace console
