#include "console/terminal/capabilities.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string_view>

namespace console {
namespace {

// "UTF-8", "utf8", "IBM437", "CP437" and the like: case and separators differ between systems.
std::string normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

CharacterSet character_set(std::string_view codeset) {
    const std::string name = normalised(codeset);
    if (name == "utf8") return CharacterSet::utf8;
    if (name == "ibm437" || name == "cp437" || name == "437") return CharacterSet::cp437;
    return CharacterSet::ascii;
}

bool set(const char* value) {
    return value != nullptr && *value != '\0';
}

bool is(const char* value, std::string_view name) {
    return value != nullptr && std::string_view(value) == name;
}

} // namespace

TerminalCapabilities capabilities_of(const TerminalEnvironment& environment) {
    TerminalCapabilities terminal;
    if (!environment.codeset.empty()) terminal.codeset = environment.codeset;
    terminal.characters = character_set(terminal.codeset);
    if (is(environment.colorterm, "truecolor") || is(environment.colorterm, "24bit"))
        terminal.colours = ColourDepth::truecolor;
    terminal.linux_console = is(environment.term, "linux");
    terminal.dumb = is(environment.term, "dumb");
    terminal.no_colour = set(environment.no_color);
    return terminal;
}

TerminalCapabilities terminal_capabilities() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return capabilities_of({codeset ? codeset : "", std::getenv("TERM"), std::getenv("COLORTERM"),
                            std::getenv("NO_COLOR")});
}

} // namespace console
