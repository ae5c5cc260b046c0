#pragma once

#include <string>
#include <string_view>

// What a terminal tells about itself when asked: whether it draws kitty images or sixels, its
// window's size in pixels, and how many colours it has. Pure: the replies come in as the key
// decoder set them apart.
namespace console {

// Where the questions go, which decides which of them may be asked: a question some terminal
// would show (print as text, take as a title) is not sent to it.
struct Asking {
    bool linux_console = false; // prints what it does not know: ESC _, ESC P and ESC ] strings
    bool multiplexer = false;   // tmux takes an ESC _ string as the pane's title, GNU screen
                                // passes an ESC P string's text on to its own terminal
    bool colours = false;       // the colour count is in doubt: ask the terminal for it
};

// The questions for `where`, Primary Device Attributes last: every terminal answers it, and
// answers in order, so its reply says that any other answer has come already.
std::string terminal_query(const Asking& where = {});

struct TerminalAnswers {
    bool kitty_graphics = false;
    bool kitty_frames = false; // it applied an edit to a test image, as animation needs
    bool sixel = false;
    int pixel_width = 0; // 0: not told
    int pixel_height = 0;
    int colours = 0;            // palette entries or colours the terminal says it has; 0: not told
    bool direct_colour = false; // it takes 24-bit colour (XTGETTCAP RGB)
    bool complete = false;      // the device attributes came, so nothing more will
};

// Takes one reply into `answers`; anything it does not ask about is left alone.
void take_reply(TerminalAnswers& answers, std::string_view reply);

} // namespace console
