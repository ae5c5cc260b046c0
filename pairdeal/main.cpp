/*
 * Answers a request for help or the version and returns at once; otherwise it runs pairdeal_main
 * on a text terminal host and hands the run's status to end_process.
 */
#include "console/command_line.h"
#include "console/console.h"
#include "console/hosts/text/text_terminal_host.h"
#include "pairdeal/deal.h"

#include <string>
#include <vector>

namespace {

constexpr std::string_view help =
    "Usage: pairDeal [OPTION]\n"
    "Deals a board for a game of pairs: writes the 40 positions' values to pairDeal.dat\n"
    "in the current directory and leaves the 40 cards face up on the terminal.\n"
    "Ctrl+C breaks, Ctrl+S pauses until another key.\n"
    "\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Other arguments are ignored.\n";

} // namespace

int main(int argc, char** argv) {
    // The program's own name, argv[0], is left out.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Asked for help or the version, it does nothing else: no file is written, no screen drawn.
    switch (console::info_request(args)) {
    case console::InfoRequest::help:
        return console::print_info("pairDeal", help);
    case console::InfoRequest::version:
        return console::print_info("pairDeal",
                                   "pairDeal " + std::string(console::package_version()) + "\n");
    case console::InfoRequest::none:
        break;
    }
    int status = 0;
    {
        // The host lives in a block of its own so that its destructor runs before end_process,
        // which does not come back to main to run it.
        console::TextTerminalHost host;
        status = console::run(host, pairdeal::pairdeal_main);
    }
    console::end_process(status);
}
