#include "console/command_line.h"
#include "console/console.h"
#include "console/hosts/text/text_terminal_host.h"
#include "pairdeal/deal.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

enum Id { help, version, hold };

constexpr std::array<console::OptionRule, 5> options{{
    {"h", help, false, true},
    {"help", help, false, true},
    {"V", version, false, true},
    {"version", version, false, true},
    {"hold", hold},
}};

constexpr std::string_view usage =
    "Usage: pairDeal [OPTION]\n"
    "Deals a board for a game of pairs: writes the 40 positions' values to pairDeal.dat\n"
    "in the current directory and leaves the 40 cards face up on the terminal.\n"
    "Ctrl+C breaks, Ctrl+S pauses until another key.\n"
    "\n"
    "      --hold     at the end, say where the layout file went and wait for a key\n"
    "                 (for a terminal window opened for it alone, as from the menu)\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show the version and end\n"
    "\n"
    "Options may be written with one dash or two; other arguments are ignored.\n"
    "\n";

// The line a held board ends with: where the layout file went, in full.
std::string closing_note() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(pairdeal::layout_file, error);
    return "Layout written to " +
           (error ? std::string(pairdeal::layout_file) + " in the current directory"
                  : path.string()) +
           ". Press any key to end.";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const console::CommandLine line = console::read_command_line(args, options);
    // Asked for help or the version, or given an option it does not know, it does nothing
    // else: no file is written, no screen drawn.
    const auto is = [](Id id) {
        return [id](const console::GivenOption& given) { return given.id == id; };
    };
    // --help and --version end the reading: the one given is the last option.
    if (!line.options.empty() && !is(hold)(line.options.back())) {
        if (is(help)(line.options.back()))
            return console::print_info("pairDeal", std::string(usage) += console::help_footer());
        return console::print_info("pairDeal", console::version_text("pairDeal"));
    }
    if (!line.error.empty()) return console::usage_error("pairDeal", line.error);
    int status = 0;
    {
        console::TextTerminalHost host;
        // Started from the menu, the terminal window would close with the board unseen.
        if (std::ranges::any_of(line.options, is(hold))) host.hold_at_end(closing_note());
        status = console::run(host, pairdeal::pairdeal_main);
    }
    console::end_process(status);
}
