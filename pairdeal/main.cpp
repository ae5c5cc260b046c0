#include "console/command_line.h"
#include "console/console.h"
#include "console/hosts/text/text_terminal_host.h"
#include "pairdeal/deal.h"

#include <array>
#include <string>
#include <vector>

namespace {

enum Id { help, version };

constexpr std::array<console::OptionSpec, 4> options{{
    {"h", help, false, true},
    {"help", help, false, true},
    {"V", version, false, true},
    {"version", version, false, true},
}};

constexpr std::string_view usage =
    "Usage: pairDeal [OPTION]\n"
    "Deals a board for a game of pairs: writes the 40 positions' values to pairDeal.dat\n"
    "in the current directory and leaves the 40 cards face up on the terminal.\n"
    "Ctrl+C breaks, Ctrl+S pauses until another key.\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "Options may be written with one dash or two; other arguments are ignored.\n"
    "\n";

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const console::CommandLine line = console::read_command_line(args, options);
    // Asked for help or the version, or given an option it does not know, it does nothing
    // else: no file is written, no screen drawn.
    if (!line.options.empty()) {
        if (line.options.front().id == help)
            return console::print_info("pairDeal", std::string(usage) += console::help_footer());
        return console::print_info("pairDeal", console::version_text("pairDeal"));
    }
    if (!line.error.empty()) return console::usage_error("pairDeal", line.error);
    int status = 0;
    {
        console::TextTerminalHost host;
        status = console::run(host, pairdeal::pairdeal_main);
    }
    console::end_process(status);
}
