#pragma once

#include <string_view>

// The one thing read from a terminal's terminfo entry, its number of colours, taken straight
// from the compiled entry (term(5)) rather than through the curses library, which a program
// that draws for itself would load for that alone.
namespace console {

// The colours the terminfo entry of `term` gives; 0 when there is none, or it says none. The
// entry is looked for where ncurses looks: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS (an empty
// part is /usr/share/terminfo), /etc/terminfo, /lib/terminfo and /usr/share/terminfo.
int terminfo_colours(const char* term);

// The `colors` number of a compiled entry, in either layout (16-bit numbers, magic 0432, or
// ncurses' 32-bit ones, magic 01036); 0 when absent, cancelled or the bytes are no entry.
int colours_of_entry(std::string_view entry);

} // namespace console
