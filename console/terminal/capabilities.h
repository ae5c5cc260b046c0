#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the user's terminal can show: read once from the environment and the locale, then
// completed by the terminal's own answers where a host asks it; both terminal hosts take it, so
// no other place looks.
namespace console {

// The locale's character set: UTF-8, code page 437 (what bulletin-board terminals speak), or
// anything else, the C locale included, which is taken as plain ASCII.
enum class CharacterSet : std::uint8_t { utf8, cp437, ascii };

// What a locale's codeset name ("UTF-8", "utf8", "IBM437", ...) stands for.
CharacterSet character_set(std::string_view codeset);

// 24-bit colour where the terminal says it has it (COLORTERM), else the xterm 256-colour
// palette; the 16 basic colours for terminals that have no more.
enum class ColourDepth : std::uint8_t { basic16, xterm256, truecolor };

struct TerminalCapabilities {
    CharacterSet characters = CharacterSet::ascii;
    std::string codeset = "ANSI_X3.4-1968"; // the locale's name for it, as iconv takes it
    ColourDepth colours = ColourDepth::xterm256;
    bool linux_console = false; // TERM=linux: its fonts have no braille
    bool dumb = false;          // TERM=dumb: no cursor or colour sequences at all
    bool no_colour = false;     // NO_COLOR set and not empty
    bool multiplexer = false;   // inside tmux or GNU screen
    // The environment says 8 or 16 colours and nothing besides, but the terminal may have
    // more: it is asked, and its answers decide (see `with_answers`).
    bool colours_in_doubt = false;
};

// The inputs, as the environment and the locale give them (null: not set).
struct TerminalEnvironment {
    std::string codeset; // nl_langinfo(CODESET) once the locale is the user's
    const char* term = nullptr;
    const char* colorterm = nullptr;
    const char* no_color = nullptr;
    int reported_colours = 0;   // what the terminal's terminfo entry says it has; 0: no entry
    const char* tmux = nullptr; // TMUX, set inside tmux
    const char* sty = nullptr;  // STY, set inside GNU screen
};

TerminalCapabilities capabilities_of(const TerminalEnvironment& environment);

struct TerminalAnswers;
struct Asking;
// Which questions the terminal may be asked without showing any of them.
Asking asking_for(const TerminalCapabilities& terminal);
// What the terminal can do once it has answered: whether it is a multiplexer by its own name, plain
// ASCII where it does not decode the UTF-8 the locale names, and its colours where the environment
// left them in doubt (a palette of 256 entries, XTGETTCAP's Co or RGB); where it does not answer,
// the environment's word stands.
TerminalCapabilities with_answers(TerminalCapabilities terminal, const TerminalAnswers& answers);

// Reads the user's terminal from the process's environment; sets the locale it names for
// characters (LC_CTYPE) first, so call it once, at start.
TerminalCapabilities read_terminal_capabilities();

} // namespace console
