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
    bool utf8 = false;          // the locale says UTF-8: ask whether the terminal decodes it
    bool pictures = true;       // the program draws pictures: ask about images, the window's
                                // pixels and the status request that paces them
};

// One round of questions, and which answer comes last: terminals answer in order, so that one
// says that every other answer has come already.
struct Questions {
    std::string text;
    bool cursor_last = false; // the cursor position report ends it, else the device attributes
};

// The first round, questions every terminal takes without a trace: what the terminal is
// (XTVERSION), its window's pixels, whether it answers the status request, Primary Device
// Attributes, and last the cursor's place at the start of row 2, where the locale says UTF-8
// after one two-byte character there, which says whether the terminal decodes UTF-8 (the
// character is erased at once). A terminal answers the cursor position wherever it answers the
// device attributes, and some answer it alone. A program that draws no pictures asks only what
// the terminal is, the device attributes and the cursor's place.
Questions first_questions(const Asking& where = {});

struct TerminalAnswers;
// The second round, the strings some terminals show or take as a title where they do not know
// them (kitty images, the palette, XTGETTCAP), for `where` as the first round's answers made it
// out; empty where there is nothing to ask or the terminal is not known to take them: it has
// to have answered the device attributes. The device attributes end it. A program that draws
// no pictures asks only about the colours.
Questions string_questions(const Asking& where, const TerminalAnswers& first);

struct TerminalAnswers {
    bool kitty_graphics = false;
    bool kitty_frames = false; // it applied an edit to a test image, as animation needs
    bool sixel = false;
    int pixel_width = 0; // 0: not told
    int pixel_height = 0;
    int colours = 0;            // palette entries or colours the terminal says it has; 0: not told
    bool direct_colour = false; // it takes 24-bit colour (XTGETTCAP RGB)
    bool complete = false;      // the device attributes came, so nothing asked before will
    bool status = false;        // it answered the status request
    int cursor_column = 0;      // where a cursor position report put the cursor; 0: none came
    std::string version;        // its name and version, as XTVERSION answers; empty: not told

    // It is a multiplexer by its own name (tmux, GNU screen), also where the environment does
    // not say so (reached over ssh from inside one).
    bool multiplexer() const;
    // Whether it decodes UTF-8, as far as the cursor after the two-byte character says:
    // false where it moved two columns; true where it moved one or nothing told.
    bool decodes_utf8() const { return cursor_column == 0 || cursor_column == 2; }
};

// Takes one reply into `answers`; anything it does not ask about is left alone.
void take_reply(TerminalAnswers& answers, std::string_view reply);

} // namespace console
