#include "console/terminal/capabilities.h"

#include "console/terminal/terminal_replies.h"
#include "console/terminal/terminfo.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string_view>
#include <unistd.h>

namespace console {
namespace {

// "UTF-8", "utf8", "IBM437", "CP437" and the like: case and separators differ between systems.
// The case is folded in ASCII: a name is not text of the user's language, and the locale's
// tables are pages of memory a run need not touch.
std::string normalised(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

} // namespace

CharacterSet character_set(std::string_view codeset) {
    const std::string name = normalised(codeset);
    if (name == "utf8") return CharacterSet::utf8;
    if (name == "ibm437" || name == "cp437" || name == "437") return CharacterSet::cp437;
    return CharacterSet::ascii;
}

namespace {

bool set(const char* value) {
    // A variable set to nothing counts as not set.
    return value != nullptr && *value != '\0';
}

bool is(const char* value, std::string_view name) {
    return value != nullptr && std::string_view(value) == name;
}

bool starts(const char* value, std::string_view prefix) {
    return value != nullptr && std::string_view(value).starts_with(prefix);
}

} // namespace

TerminalCapabilities capabilities_of(const TerminalEnvironment& environment) {
    TerminalCapabilities terminal;
    // An empty name keeps the default one, which `character_set` takes as ASCII.
    if (!environment.codeset.empty()) terminal.codeset = environment.codeset;
    terminal.characters = character_set(terminal.codeset);
    terminal.linux_console = is(environment.term, "linux");
    // A count of 0 means no entry, not few colours, so the 256-colour default stands.
    const bool few = environment.reported_colours > 0 && environment.reported_colours <= 16;
    // This case comes first, so the Linux console stays at 16 even with COLORTERM=truecolor.
    // Elsewhere a COLORTERM with any text outweighs a low count: 8 colours with COLORTERM=yes
    // gives 256.
    if (terminal.linux_console || (few && !set(environment.colorterm))) {
        // The Linux console only approximates more; a terminal that says it has 8 or 16
        // colours and nothing besides gets those.
        terminal.colours = ColourDepth::basic16;
    } else if (is(environment.colorterm, "truecolor") || is(environment.colorterm, "24bit")) {
        terminal.colours = ColourDepth::truecolor;
    }
    // The Linux console's 16 colours are settled, so no answer raises them.
    terminal.colours_in_doubt = terminal.colours == ColourDepth::basic16 && !terminal.linux_console;
    terminal.dumb = is(environment.term, "dumb");
    terminal.no_colour = set(environment.no_color);
    // TERM says so also over ssh from inside one, where TMUX and STY are not passed on.
    terminal.multiplexer = starts(environment.term, "screen") || starts(environment.term, "tmux") ||
                           set(environment.tmux) || set(environment.sty);
    return terminal;
}

Asking asking_for(const TerminalCapabilities& terminal) {
    return {terminal.linux_console, terminal.multiplexer, terminal.colours_in_doubt,
            terminal.characters == CharacterSet::utf8};
}

TerminalCapabilities with_answers(TerminalCapabilities terminal, const TerminalAnswers& answers) {
    terminal.multiplexer = terminal.multiplexer || answers.multiplexer();
    if (terminal.characters == CharacterSet::utf8 && !answers.decodes_utf8()) {
        // The locale says UTF-8 and the terminal does not decode it: as in the C locale.
        terminal.characters = CharacterSet::ascii;
        terminal.codeset = TerminalCapabilities{}.codeset;
    }
    if (!terminal.colours_in_doubt) return terminal;
    if (answers.direct_colour || answers.colours >= (1 << 24)) {
        terminal.colours = ColourDepth::truecolor;
    } else if (answers.colours >= 256) {
        terminal.colours = ColourDepth::xterm256;
    }
    return terminal;
}

TerminalCapabilities read_terminal_capabilities() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const char* term = std::getenv("TERM");
    // The entry's colours count only where the screen is drawn: on a terminal that takes
    // escape sequences. Output to a file or a pipe, or TERM=dumb, reads no entry, and libtinfo
    // then pages in none of its tables.
    const bool drawn = isatty(STDOUT_FILENO) == 1 && !is(term, "dumb");
    return capabilities_of({codeset ? codeset : "", term, std::getenv("COLORTERM"),
                            std::getenv("NO_COLOR"), drawn ? terminfo_colours(term) : 0,
                            std::getenv("TMUX"), std::getenv("STY")});
}

} // namespace console
